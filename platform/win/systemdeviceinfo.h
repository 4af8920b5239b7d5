// SPDX-License-Identifier: MIT
#pragma once
// For SDK-facing sources only (it needs windows.h before it).

// The board driver's own interface as its objects lay it out: GetEntries
// is the second operation after those of IUnknown. The first is not used.
struct ISystemDeviceInfoList : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Unused() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEntries(ULONG* count, ULONG capacity, void* entries) = 0;
};
