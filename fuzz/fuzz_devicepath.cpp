// SPDX-License-Identifier: MIT
// The device-path text rules and the chip class from the device ID text.
#include <cstdint>
#include <string>

#include "driver/devicepath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  DeviceRecord record;
  ApplyDevicePath(path, &record);
  if (record.strDeviceId.size() > 4 || record.strSubsysId.size() > 4 || record.strSubsysVendorId.size() > 4 ||
      record.strPathTail.size() > 2 || record.strInstance.size() > path.size())
    __builtin_trap();
  const int chipClass = ChipClassFromDeviceId(record.strDeviceId, 7);
  if (chipClass != 0 && chipClass != 1 && chipClass != 2 && chipClass != 7) __builtin_trap();
  return 0;
}
