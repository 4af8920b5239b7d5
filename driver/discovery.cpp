// SPDX-License-Identifier: MIT
#include "driver/discovery.h"

#include "driver/devicepath.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requesttrace.h"
#include "platform/bytes.h"

namespace {

// Walks a device category and builds a record for each device whose filter can be bound.
// FindFilterByName tests each device with a first binding; MakeRecord then binds again for the
// filter the record keeps, reads its texts and fills its driver info through QueryDriverInfo.
// BuildDeviceNameList numbers the records by their position in the list.
constexpr std::uint32_t kInfoCapacity = 10;
constexpr std::size_t kInfoOffset = 4;
constexpr int kDriverInfoIndex = 1;

// An unreadable property reads as empty text.
std::string ReadText(IPropertyBag& bag, const char16_t* name) {
  std::u16string value;
  if (bag.Read(name, &value) != S_OK) return std::string();
  return NarrowText(value);
}

std::unique_ptr<DeviceRecord> MakeRecord(const GUID& category, IMoniker& moniker, IPropertyBag& bag,
                                         IBaseFilter* testFilter) {
  auto record = std::make_unique<DeviceRecord>();
  // A failed second binding leaves the record without a filter: every
  // request then fails at getting the control interface.
  if (moniker.BindToObject(IID_IBaseFilter, record->pFilter.OutVoid()) != S_OK) record->pFilter.Reset();
  record->strFriendlyName = ReadText(bag, u"FriendlyName");
  const std::string path = ReadText(bag, u"DevicePath");
  record->guidCategory = category;
  ApplyDevicePath(path, record.get());
  // The result can be ignored: on failure the destination is untouched, so driverInfo keeps the
  // zeros it was initialized with.
  QueryDriverInfo(kDriverInfoIndex, testFilter, &record->driverInfo);
  return record;
}

}  // namespace

HRESULT FindFilterByName(IComRuntime& com, const GUID& category, std::vector<std::unique_ptr<DeviceRecord>>& devices,
                         IFeedback& feedback) {
  ComPtr<ICreateDevEnum> devEnum;
  HRESULT hr = com.CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid());
  if (hr != S_OK || !devEnum) {
    // An enumerator missing after success has no code to tell.
    feedback.ShowMessage({MessageKind::Information, "FindFilterByName -> Create system device enumerator failed!", "",
                          hr != S_OK ? ResultDetail(hr) : ""});
    // Success without an object becomes E_NOINTERFACE, so the caller never gets S_OK for an
    // enumeration that didn't run.
    return hr != S_OK ? hr : E_NOINTERFACE;
  }

  ComPtr<IEnumMoniker> enumerator;
  hr = devEnum->CreateClassEnumerator(category, enumerator.Out(), 0);
  devEnum.Reset();
  // A category without devices ends here too: the system answers S_FALSE, and the caller gets that
  // code with the list unchanged.
  if (hr != S_OK) return hr;
  if (!enumerator) return E_POINTER;

  enumerator->Reset();
  ComPtr<IMoniker> moniker;
  while (enumerator->Next(1, moniker.Out(), nullptr) == S_OK && moniker) {
    ComPtr<IPropertyBag> bag;
    hr = moniker->BindToStorage(IID_IPropertyBag, bag.OutVoid());
    // A property bag that can't be had ends the whole enumeration, unlike a filter that can't be
    // bound, which only skips its device.
    if (hr != S_OK || !bag) return hr != S_OK ? hr : E_NOINTERFACE;

    ComPtr<IBaseFilter> testFilter;
    if (moniker->BindToObject(IID_IBaseFilter, testFilter.OutVoid()) != S_OK || !testFilter) continue;

    devices.push_back(MakeRecord(category, *moniker.Get(), *bag.Get(), testFilter.Get()));
    // The record is already in the list, so size() - 1 is its position, the same number
    // BuildDeviceNameList puts before its name.
    NameTracedFilter(devices.back()->pFilter.Get(), "device " + std::to_string(devices.size() - 1));
  }
  return S_OK;
}

int QueryDriverInfo(int index, IBaseFilter* filter, std::array<std::uint32_t, 4>* destination) {
  // Guards the index into entries below, which holds kInfoCapacity elements: 0 to 9 are accepted.
  if (!filter || index < 0 || index >= static_cast<int>(kInfoCapacity)) return 0;
  ComPtr<IDeviceInfoList> list;
  if (filter->QueryInterface(IID_IDeviceInfoList, list.OutVoid()) != S_OK || !list) return 0;

  std::uint32_t count = 0;  // the driver fills it; nothing depends on it
  DeviceInfoEntry entries[kInfoCapacity] = {};
  if (list->GetEntries(&count, kInfoCapacity, entries) != S_OK) return 0;

  const std::uint8_t* bytes = entries[index].bytes + kInfoOffset;
  // Word i starts at byte 4 + 4 * i of the entry, so the last one covers bytes 16 to 19.
  for (std::size_t i = 0; i < destination->size(); ++i) (*destination)[i] = bytes::GetU32le(bytes + 4 * i);
  return 1;
}

std::vector<std::string> BuildDeviceNameList(const std::vector<std::unique_ptr<DeviceRecord>>& devices) {
  std::vector<std::string> names;
  names.reserve(devices.size());
  int counter = 0;
  for (const auto& record : devices) names.push_back(std::to_string(counter++) + ": " + record->strFriendlyName);
  return names;
}
