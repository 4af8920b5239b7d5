#include "driver/deviceenum.h"

#include <cstdint>

#include "driver/host.h"
#include "driver/requests.h"
#include "platform/dialog/backend.h"

bool EnumerateBeforeRead(IOperationHost& host, IKsControl& control) {
  std::uint8_t devices = 0xFF;
  if (req::SendDeviceEnum(control, &devices, 0xFE) != S_OK) {
    host.ShowError("ReadBoardEEPROM: Device Enum-read to driver failed");
    return false;
  }
  if (devices == 0)
    host.ShowError("ReadBoardEEPROM: Device Enum-read request returned 0 devices");
  return true;
}

bool EnumerateBeforeWrite(IOperationHost& host, IKsControl& control) {
  // Not preset: the driver stores the count whenever it answers S_OK.
  std::uint8_t devices = 0;
  if (req::SendDeviceEnum(control, &devices, 0x00) != S_OK) {
    host.ShowError("WriteEEPROM: Device Enum-read to driver failed");
    return false;
  }
  if (devices == 0) {
    host.ShowError("WriteEEPROM: Device Enum-read returned 0 devices");
    return false;
  }
  return true;
}
