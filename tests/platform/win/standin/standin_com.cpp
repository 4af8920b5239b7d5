// SPDX-License-Identifier: MIT
// A test-only COM server in the place of the board's driver: one capture
// filter, registered in the device-control category of the current Wine
// prefix, whose IKsControl answers from an in-memory board.
#include <windows.h>
#include <dshow.h>
#include <ks.h>
#include <ksproxy.h>

#include <atomic>
#include <string>

#include "platform/win/systemdeviceinfo.h"
#include "tests/platform/win/standin/board.h"

namespace {

// Serves one COM class whose objects pose as a capture filter in front of the in-memory board.
// DllRegisterServer writes the class and its category entry to the registry; DllGetClassObject
// hands out the one static factory, which creates filters, and their KsProperty and GetEntries
// pass the calls on to the board. g_objects counts the live filters for DllCanUnloadNow, and
// g_module, set when the DLL is attached, lets registration find the DLL's own path.
HMODULE g_module = nullptr;
std::atomic<long> g_objects{0};

// {5A1D3E70-9C2B-4F61-8E04-7B3C2D9A6F15}
const GUID kStandInClsid = {0x5A1D3E70, 0x9C2B, 0x4F61, {0x8E, 0x04, 0x7B, 0x3C, 0x2D, 0x9A, 0x6F, 0x15}};
const wchar_t* const kStandInClsidText = L"{5A1D3E70-9C2B-4F61-8E04-7B3C2D9A6F15}";
// {79B56888-7FEA-4690-B45D-38FD3C7849BE}
const GUID kDeviceInfoListIid = {0x79B56888, 0x7FEA, 0x4690, {0xB4, 0x5D, 0x38, 0xFD, 0x3C, 0x78, 0x49, 0xBE}};

// One object offers the filter, its control interface and the info list,
// as a kernel-streaming proxy does.
class StandInFilter final : public IBaseFilter, public IKsControl, public ISystemDeviceInfoList {
 public:
  StandInFilter() { ++g_objects; }
  ~StandInFilter() { --g_objects; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Each interface is a separate base with its own vtable, so the cast decides which pointer the
    // caller gets. IUnknown must come from the same base every time, because COM compares IUnknown
    // pointers to tell whether two interfaces belong to one object.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseFilter) || IsEqualGUID(iid, IID_IMediaFilter) ||
        IsEqualGUID(iid, IID_IPersist)) {
      *object = static_cast<IBaseFilter*>(this);
    } else if (IsEqualGUID(iid, IID_IKsControl)) {
      *object = static_cast<IKsControl*>(this);
    } else if (IsEqualGUID(iid, kDeviceInfoListIid)) {
      *object = static_cast<ISystemDeviceInfoList*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local, since m_refs is gone once the object has deleted itself.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP KsProperty(PKSPROPERTY property, ULONG propertyLength, LPVOID data, ULONG dataLength,
                          ULONG* bytesReturned) override {
    // ULONG and std::uint32_t are different types on Windows, so the count goes through a local;
    // that also lets the caller pass no bytesReturned.
    std::uint32_t returned = 0;
    const HRESULT result = standin::Property(property, propertyLength, data, dataLength, &returned);
    if (bytesReturned) *bytesReturned = returned;
    return result;
  }
  STDMETHODIMP KsMethod(PKSMETHOD, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP KsEvent(PKSEVENT, ULONG, LPVOID, ULONG, ULONG*) override { return E_NOTIMPL; }

  STDMETHODIMP Unused() override { return E_NOTIMPL; }
  STDMETHODIMP GetEntries(ULONG* count, ULONG capacity, void* entries) override {
    // Null entries pass only with a capacity of 0, which copies nothing and gives a count of 0.
    if (!count || (capacity > 0 && !entries)) return E_POINTER;
    std::uint32_t n = 0;
    const HRESULT result = standin::Entries(&n, capacity, entries);
    *count = n;
    return result;
  }

  // The program never runs the filter in a graph.
  STDMETHODIMP GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = kStandInClsid;
    return S_OK;
  }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  STDMETHODIMP Pause() override { return E_NOTIMPL; }
  STDMETHODIMP Run(REFERENCE_TIME) override { return E_NOTIMPL; }
  STDMETHODIMP GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
  STDMETHODIMP EnumPins(IEnumPins**) override { return E_NOTIMPL; }
  STDMETHODIMP FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
  STDMETHODIMP QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }
  STDMETHODIMP JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the creator, which CreateInstance gives up after its query.
  std::atomic<ULONG> m_refs{1};
};

class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    return S_OK;
  }
  // The factory is a static object that is never deleted, so its counts are fixed numbers and
  // nothing may rely on them.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The filter answers IUnknown itself and has no way to delegate to an outer object.
    if (outer) return CLASS_E_NOAGGREGATION;
    StandInFilter* filter = new StandInFilter();
    const HRESULT result = filter->QueryInterface(iid, object);
    // After a successful query the count goes from 2 to 1, the caller's reference. After a refused
    // interface it goes from 1 to 0, and the filter deletes itself here.
    filter->Release();
    return result;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

bool SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The registry takes the size in bytes with the closing null: "Both" is (4 + 1) * 2 = 10.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A key of the classes root with text values; false when any step fails.
bool WriteKey(const std::wstring& path, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  bool ok = true;
  // SetText stands before "&& ok" so that the remaining values are still written after one has
  // failed.
  for (const auto& value : values) ok = SetText(key, value.first, value.second) && ok;
  RegCloseKey(key);
  return ok;
}

// wchar_t has 16 bits on Windows, so UTF-16 units carry over one by one, surrogate pairs included.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// Unregistering deletes these two keys as whole trees, so whatever registration writes must lie at
// or below them.
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kStandInClsidText;
const std::wstring kInstanceKey =
    std::wstring(L"CLSID\\{CC7BFB46-F175-11D1-A392-00E0291F3959}\\Instance\\") + kStandInClsidText;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!IsEqualGUID(clsid, kStandInClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, object);
}

HRESULT WINAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }

// The filter in the device-control category, with the device path of the
// board; the moniker's property bag reads these values.
HRESULT WINAPI DllRegisterServer() {
  wchar_t path[MAX_PATH];
  // A null module would give the path of the running program instead of the DLL. A result of
  // MAX_PATH means the path was cut short, and such a path must not be registered.
  const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
  if (n == 0 || n == MAX_PATH) return E_FAIL;
  // A null name sets a key's default value, which is where COM looks for the DLL's path under
  // InprocServer32. The chain stops at the first key that fails; those already written stay until
  // DllUnregisterServer removes them.
  const bool ok = WriteKey(kClassKey, {{nullptr, L"Quillon stand-in board driver"}}) &&
                  WriteKey(kClassKey + L"\\InprocServer32", {{nullptr, path}, {L"ThreadingModel", L"Both"}}) &&
                  WriteKey(kInstanceKey, {{L"FriendlyName", Wide(standin::FriendlyName())},
                                          {L"CLSID", kStandInClsidText},
                                          {L"DevicePath", Wide(standin::DevicePath())}});
  return ok ? S_OK : E_FAIL;
}

// The tests' fault switch, in this process's copy of the driver.
HRESULT WINAPI StandInFailNextRequest() {
  standin::FailNextRequest();
  return S_OK;
}

HRESULT WINAPI DllUnregisterServer() {
  // The results are not looked at, so keys that are already absent still end in S_OK.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kInstanceKey.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
  return S_OK;
}

}  // extern "C"
