#pragma once
#include "platform/devenum.h"
#include "platform/sim/bench.h"

// The filter of the first device the bench lists in `category`, found the
// way the dialog finds it; null when there is none.
inline ComPtr<IBaseFilter> FirstFilter(sim::Bench& bench, const GUID& category) {
  ComPtr<ICreateDevEnum> devEnum;
  ComPtr<IEnumMoniker> monikers;
  ComPtr<IMoniker> moniker;
  ComPtr<IBaseFilter> filter;
  std::uint32_t fetched = 0;
  if (bench.Com().CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()) == S_OK &&
      devEnum->CreateClassEnumerator(category, monikers.Out(), 0) == S_OK &&
      monikers->Next(1, moniker.Out(), &fetched) == S_OK)
    moniker->BindToObject(IID_IBaseFilter, filter.OutVoid());
  return filter;
}
