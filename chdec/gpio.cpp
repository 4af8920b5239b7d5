// SPDX-License-Identifier: MIT
#include "chdec/gpio.h"

#include "driver/boardfacts.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"

namespace {

// Switches the channel decoder's lines for access to its EEPROM and back again. PrepareChDecGPIO3
// fills the save area from the registers before it changes them, and RestoreChDecSettings later
// writes that area back, so the restore needs the area from the first preparation; one read while
// the lines are switched holds the altered values.
HRESULT WriteRegisters(IKsControl& control, std::uint8_t first, const std::uint8_t* values, std::uint32_t count) {
  return req::SendI2CWrite(control, kChDecAddress, &first, 1, values, count);
}

// The result is always false, which lets callers show the message and return in one expression.
bool Fail(IFeedback& feedback, const char* text, HRESULT hr) {
  ShowDriverError(feedback, text, hr);
  return false;
}

// The second write only after the first succeeded; the code of the first
// that failed.
HRESULT WriteBoth(IKsControl& control, std::uint8_t first, const std::uint8_t* values, std::uint32_t count,
                  std::uint8_t second, const std::uint8_t* secondValues, std::uint32_t secondCount) {
  const HRESULT hr = WriteRegisters(control, first, values, count);
  return hr != S_OK ? hr : WriteRegisters(control, second, secondValues, secondCount);
}

}  // namespace

bool PrepareChDecGPIO3(IKsControl& control, GpioSaveArea& saveArea, int mode, IFeedback& feedback) {
  const std::uint8_t gpio = kGpioRegister;
  const HRESULT read =
      req::SendI2CRead(control, kChDecAddress, &gpio, 1, saveArea.data(), static_cast<std::uint32_t>(saveArea.size()));
  if (read != S_OK) return Fail(feedback, "PrepareChDecGPIO3: I2C-read from channel decoder failed!", read);

  const GpioSaveArea& s = saveArea;
  // Built as a copy, so the save area keeps the values to restore. Saved bytes 0 and 1 of 0xFF
  // become 0x3F and 0xF7, and a byte 5 of 0x01 becomes 0xC1.
  const GpioSaveArea switched{
      static_cast<std::uint8_t>(s[0] & 0x3F),  // bits 7 and 6 cleared
      static_cast<std::uint8_t>(s[1] & 0xF7),  // bit 3 cleared
      s[2],
      s[3],
      static_cast<std::uint8_t>(mode != 0 ? 0xFF : 0x00),
      static_cast<std::uint8_t>(s[5] | 0xC0),  // bits 7 and 6 set
  };
  const HRESULT written =
      WriteBoth(control, kGpioRegister, switched.data(), static_cast<std::uint32_t>(switched.size()), kControlRegister,
                &kControlEepromAccess, 1);
  return written == S_OK || Fail(feedback, "PrepareChDecGPIO3: I2C-write to channel decoder failed!", written);
}

bool RestoreChDecSettings(IKsControl& control, const GpioSaveArea& saveArea, IFeedback& feedback) {
  // The reverse of the preparation's order: the control register goes back to normal first, then
  // the saved GPIO values.
  const HRESULT written = WriteBoth(control, kControlRegister, &kControlNormal, 1, kGpioRegister, saveArea.data(),
                                    static_cast<std::uint32_t>(saveArea.size()));
  return written == S_OK || Fail(feedback, "RestoreChDecSettings: I2C-write to channel decoder failed!", written);
}
