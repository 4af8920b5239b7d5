#include "driver/transport.h"

#include "driver/devicelink.h"
#include "driver/feedback.h"
#include "driver/requesttrace.h"
#include "platform/dialog/backend.h"

namespace {

HRESULT QueryKsControl(IBaseFilter* filter, ComPtr<IKsControl>* control) {
  if (!filter) return E_POINTER;
  const HRESULT hr = filter->QueryInterface(IID_IKsControl, control->OutVoid());
  if (hr == S_OK && *control) {
    *control = TraceControl(filter, std::move(*control));
    return S_OK;
  }
  control->Reset();  // a reference handed out with a failure code is still ours to drop
  return hr == S_OK ? E_NOINTERFACE : hr;
}

}  // namespace

bool GetKsControl(IBaseFilter* filter, IFeedback& feedback, ComPtr<IKsControl>* control) {
  if (QueryKsControl(filter, control) == S_OK) return true;
  feedback.ShowError("Couldn't get interface handle!");
  return false;
}

bool GetKsControl(const DeviceLink& link, ComPtr<IKsControl>* control) {
  return GetKsControl(link.filter, link.feedback, control);
}

HRESULT SendPropertyRequest(IBaseFilter* filter, void* property, std::uint32_t propertyLength,
                            void* data, std::uint32_t dataLength) {
  ComPtr<IKsControl> control;
  const HRESULT hr = QueryKsControl(filter, &control);
  if (hr != S_OK) return hr;
  std::uint32_t returned = 0;
  return control->KsProperty(property, propertyLength, data, dataLength, &returned);
}
