// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "platform/com/com.h"

// The system's device enumeration: categories of devices, one moniker per
// device, a property bag per moniker and the filter object it binds to.

// {62BE5D10-60EB-11D0-BD3B-00A0C911CE86}
inline const CLSID CLSID_SystemDeviceEnum{0x62BE5D10, 0x60EB, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
// {29840822-5B84-11D0-BD3B-00A0C911CE86}
inline const IID IID_ICreateDevEnum{0x29840822, 0x5B84, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
// {55272A00-42CB-11CE-8135-00AA004BB851}
inline const IID IID_IPropertyBag{0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// {56A86895-0AD4-11CE-B03A-0020AF0BA770}
inline const IID IID_IBaseFilter{0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// {79B56888-7FEA-4690-B45D-38FD3C7849BE}: the board driver's own interface.
inline const IID IID_IDeviceInfoList{0x79B56888, 0x7FEA, 0x4690, {0xB4, 0x5D, 0x38, 0xFD, 0x3C, 0x78, 0x49, 0xBE}};

// {CC7BFB46-F175-11D1-A392-00E0291F3959}
inline const GUID CLSID_DeviceControlCategory{
    0xCC7BFB46, 0xF175, 0x11D1, {0xA3, 0x92, 0x00, 0xE0, 0x29, 0x1F, 0x39, 0x59}};
// {6994AD05-93EF-11D0-A3CC-00A0C9223196}
inline const GUID KSCATEGORY_VIDEO{0x6994AD05, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// A device's capture-filter object. The program only queries it for
// IKsControl and IDeviceInfoList.
class IBaseFilter : public IUnknown {};

class IPropertyBag : public IUnknown {
 public:
  // Reads a text property ("FriendlyName", "DevicePath") as UTF-16.
  virtual HRESULT Read(const std::u16string& name, std::u16string* value) = 0;
};

class IMoniker : public IUnknown {
 public:
  // iid is IID_IPropertyBag; *object receives a new reference.
  virtual HRESULT BindToStorage(const IID& iid, void** object) = 0;
  // iid is IID_IBaseFilter; every call makes a new reference to the filter.
  virtual HRESULT BindToObject(const IID& iid, void** object) = 0;
};

class IEnumMoniker : public IUnknown {
 public:
  // Delivers up to `count` monikers; S_OK when `count` were delivered.
  virtual HRESULT Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) = 0;
  virtual HRESULT Reset() = 0;
};

class ICreateDevEnum : public IUnknown {
 public:
  // S_OK and an enumerator, or S_FALSE (no devices) or a failure, and none.
  virtual HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t flags) = 0;
};

// One entry of the driver's info list: 36 bytes whose meaning the driver keeps.
struct DeviceInfoEntry {
  std::uint8_t bytes[36];
};

class IDeviceInfoList : public IUnknown {
 public:
  // Fills up to `capacity` entries and *count; S_OK on success.
  virtual HRESULT GetEntries(std::uint32_t* count, std::uint32_t capacity, DeviceInfoEntry* entries) = 0;
};

// Object creation, as the platform's component runtime offers it.
class IPause;

class IComRuntime {
 public:
  virtual ~IComRuntime() = default;
  virtual HRESULT CoInitialize() = 0;
  virtual HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) = 0;
  // The boards are the simulated bench's: every place that shows boards says so.
  virtual bool Simulated() const = 0;
  // A simulated bench on virtual time counts the boards' pauses instead of
  // waiting them out: its clock; null for boards whose pauses take real time.
  virtual IPause* VirtualTime() { return nullptr; }
};

// UTF-16 property text to the program's 8-bit text (UTF-8 here).
std::string NarrowText(const std::u16string& text);
std::u16string WidenText(const std::string& text);
