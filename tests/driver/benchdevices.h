// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "driver/devicerecord.h"
#include "platform/sim/bench.h"
#include "tests/support/devicepath.h"

// A board seen only by the device enumeration: a name and a device path of
// the usual form for `deviceId`.
inline sim::BoardConfig EnumeratedBoard(const std::string& name, const std::string& deviceId,
                                        const GUID& category = CLSID_DeviceControlCategory) {
  sim::BoardConfig config;
  config.friendlyName = name;
  config.devicePath = PciDevicePath("1a2b", deviceId);
  config.category = category;
  return config;
}

using DeviceList = std::vector<std::unique_ptr<DeviceRecord>>;
