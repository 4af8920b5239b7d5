#pragma once
#include <memory>
#include <string>
#include <vector>

#include "driver/devicerecord.h"
#include "platform/sim/bench.h"

// A board seen only by the device enumeration: a name and a device path of
// the usual form for `deviceId`.
inline sim::BoardConfig EnumeratedBoard(const std::string& name, const std::string& deviceId,
                                        const GUID& category = CLSID_DeviceControlCategory) {
  sim::BoardConfig config;
  config.friendlyName = name;
  config.devicePath = "\\\\?\\pci#ven_1a2b&dev_" + deviceId +
                      "&subsys_12345678&rev_01#4&2a6b8d&0&0010#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
  config.category = category;
  return config;
}

using DeviceList = std::vector<std::unique_ptr<DeviceRecord>>;
