// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// A device path of the form the capture drivers register, for the PCI
// device `deviceId` ("5231") of vendor `vendorId` ("1131").
inline std::string PciDevicePath(const std::string& vendorId, const std::string& deviceId) {
  return "\\\\?\\pci#ven_" + vendorId + "&dev_" + deviceId +
         "&subsys_12345678&rev_01#4&2a6b8d&0&0010#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
}
