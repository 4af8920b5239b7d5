// SPDX-License-Identifier: MIT
#include "driver/deviceenum.h"

#include <cstdint>

#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"

// Sends one device enumeration ahead of a board EEPROM transfer and turns its result into go or
// stop. Both functions stop on a failed request, but they differ in the argument they send and in
// how they treat a count of 0.
bool EnumerateBeforeRead(IFeedback& feedback, IKsControl& control) {
  std::uint8_t devices = 0xFF;
  const HRESULT hr = req::SendDeviceEnum(control, &devices, 0xFE);
  if (hr != S_OK) {
    ShowDriverError(feedback, "ReadBoardEEPROM: Device Enum-read to driver failed", hr);
    return false;
  }
  if (devices == 0) feedback.ShowError("ReadBoardEEPROM: Device Enum-read request returned 0 devices");
  return true;
}

bool EnumerateBeforeWrite(IFeedback& feedback, IKsControl& control) {
  // Not preset: the driver stores the count whenever it answers S_OK.
  std::uint8_t devices = 0;
  const HRESULT hr = req::SendDeviceEnum(control, &devices, 0x00);
  // Any code but S_OK stops the write, success codes such as S_FALSE included.
  if (hr != S_OK) {
    ShowDriverError(feedback, "WriteEEPROM: Device Enum-read to driver failed", hr);
    return false;
  }
  if (devices == 0) {
    feedback.ShowError("WriteEEPROM: Device Enum-read returned 0 devices");
    return false;
  }
  return true;
}
