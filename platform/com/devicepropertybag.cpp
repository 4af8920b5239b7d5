// SPDX-License-Identifier: MIT
#include "platform/com/devicepropertybag.h"

// Holds a device's two texts, widened to UTF-16 once at construction, so that Read only compares
// the name, case included, and copies the match; an unknown name leaves *value as it was.
CDevicePropertyBag::CDevicePropertyBag(const std::string& friendlyName, const std::string& devicePath)
    : m_friendlyName(WidenText(friendlyName)), m_devicePath(WidenText(devicePath)) {}

HRESULT CDevicePropertyBag::QueryInterface(const IID& iid, void** object) {
  return QuerySelf<IPropertyBag>(this, IID_IPropertyBag, iid, object);
}

HRESULT CDevicePropertyBag::Read(const std::u16string& name, std::u16string* value) {
  if (!value) return E_POINTER;
  if (name == u"FriendlyName") {
    *value = m_friendlyName;
  } else if (name == u"DevicePath") {
    *value = m_devicePath;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}
