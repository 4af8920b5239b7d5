#include "driver/deviceenum.h"

#include <cstdint>

#include "driver/host.h"
#include "driver/requests.h"
#include "platform/dialog/backend.h"

bool EnumerateBeforeRead(IOperationHost& host, IKsControl& control) {
  std::uint8_t devices = 0xFF;
  if (req::SendDeviceEnum(control, &devices, 0xFE) != S_OK) {
    host.ShowMessage("ReadBoardEEPROM: Device Enum-read to driver failed", nullptr, ui::MB_ICONERROR);
    return false;
  }
  if (devices == 0)
    host.ShowMessage("ReadBoardEEPROM: Device Enum-read request returned 0 devices", nullptr,
                     ui::MB_ICONERROR);
  return true;
}

bool EnumerateBeforeWrite(IOperationHost& host, IKsControl& control) {
  // Not preset: the driver stores the count whenever it answers S_OK.
  std::uint8_t devices = 0;
  if (req::SendDeviceEnum(control, &devices, 0x00) != S_OK) {
    host.ShowMessage("WriteEEPROM: Device Enum-read to driver failed", nullptr, ui::MB_ICONERROR);
    return false;
  }
  if (devices == 0) {
    host.ShowMessage("WriteEEPROM: Device Enum-read returned 0 devices", nullptr, ui::MB_ICONERROR);
    return false;
  }
  return true;
}
