// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/devenum.h"

// The monikers of a category, in the order the enumerator gives them;
// empty when the enumerator cannot be made.
inline std::vector<ComPtr<IMoniker>> Monikers(IComRuntime& com, const GUID& category) {
  std::vector<ComPtr<IMoniker>> found;
  ComPtr<ICreateDevEnum> devEnum;
  ComPtr<IEnumMoniker> enumerator;
  if (com.CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()) != S_OK ||
      devEnum->CreateClassEnumerator(category, enumerator.Out(), 0) != S_OK)
    return found;
  enumerator->Reset();
  ComPtr<IMoniker> moniker;
  while (enumerator->Next(1, moniker.Out(), nullptr) == S_OK) found.push_back(moniker);
  return found;
}

// The filter of the device at `index` in `category`, bound the way the
// dialog binds it; null when there is none.
inline ComPtr<IBaseFilter> FilterAt(IComRuntime& com, const GUID& category, std::size_t index) {
  ComPtr<IBaseFilter> filter;
  const std::vector<ComPtr<IMoniker>> monikers = Monikers(com, category);
  if (index < monikers.size()) monikers[index]->BindToObject(IID_IBaseFilter, filter.OutVoid());
  return filter;
}

inline ComPtr<IBaseFilter> FirstFilter(IComRuntime& com, const GUID& category) { return FilterAt(com, category, 0); }

// A device as its property bag names it.
struct Listed {
  std::string name;
  std::string path;
};

// The name and device path of each device of `category`, in order; a
// property that cannot be read is empty.
inline std::vector<Listed> Listing(IComRuntime& com, const GUID& category) {
  std::vector<Listed> found;
  for (const ComPtr<IMoniker>& moniker : Monikers(com, category)) {
    ComPtr<IPropertyBag> bag;
    std::u16string name, path;
    if (moniker->BindToStorage(IID_IPropertyBag, bag.OutVoid()) == S_OK) {
      bag->Read(u"FriendlyName", &name);
      bag->Read(u"DevicePath", &path);
    }
    found.push_back({NarrowText(name), NarrowText(path)});
  }
  return found;
}
