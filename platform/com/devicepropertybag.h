// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/com/com.h"
#include "platform/devenum.h"

// The property bag a device's moniker binds to: "FriendlyName" and
// "DevicePath" as UTF-16; any other name is not there.
class CDevicePropertyBag : public RefCounted<IPropertyBag> {
 public:
  CDevicePropertyBag(const std::string& friendlyName, const std::string& devicePath);
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT Read(const std::u16string& name, std::u16string* value) override;

 private:
  std::u16string m_friendlyName;
  std::u16string m_devicePath;
};
