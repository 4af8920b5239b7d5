// SPDX-License-Identifier: MIT
#include "driver/transport.h"

#include "driver/devicelink.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "platform/eepromsize.h"

namespace {

HRESULT QueryKsControl(IBaseFilter* filter, ComPtr<IKsControl>* control) {
  if (!filter) return E_POINTER;
  const HRESULT hr = filter->QueryInterface(IID_IKsControl, control->OutVoid());
  if (hr == S_OK && *control) return S_OK;
  control->Reset();  // a reference handed out with a failure code is still ours to drop
  return hr == S_OK ? E_NOINTERFACE : hr;
}

// A channel that reaches the chip itself addresses it by its size; one
// behind a board driver offers no such setting and needs none.
void TellBoardEepromSize(IBaseFilter* filter, std::uint32_t size) {
  ComPtr<IBoardEepromSize> setting;
  if (!filter || filter->QueryInterface(IID_IBoardEepromSize, setting.OutVoid()) != S_OK || !setting) return;
  setting->SetBoardEepromSize(size);
}

}  // namespace

bool GetKsControl(IBaseFilter* filter, IFeedback& feedback, ComPtr<IKsControl>* control) {
  const HRESULT hr = QueryKsControl(filter, control);
  if (hr == S_OK) return true;
  ShowDriverError(feedback, "Couldn't get interface handle!", hr);
  return false;
}

bool GetKsControl(const DeviceLink& link, ComPtr<IKsControl>* control) {
  TellBoardEepromSize(link.filter, link.boardEepromSize);
  return GetKsControl(link.filter, link.feedback, control);
}

HRESULT SendPropertyRequest(IBaseFilter* filter, void* property, std::uint32_t propertyLength, void* data,
                            std::uint32_t dataLength) {
  ComPtr<IKsControl> control;
  const HRESULT hr = QueryKsControl(filter, &control);
  if (hr != S_OK) return hr;
  std::uint32_t returned = 0;
  return control->KsProperty(property, propertyLength, data, dataLength, &returned);
}
