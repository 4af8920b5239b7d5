#pragma once
#include <cstdint>
#include <string>

#include "driver/devicerecord.h"
#include "platform/dialog/backend.h"

class IPause;
class IFileSystem;

// What the EEPROM operations need of the dialog that runs them: its
// settings, its feedback controls, its message boxes and the current
// device. The main dialog implements it; tests may give a fake. Calls may
// come from the worker thread; each takes effect before it returns.
class IOperationHost {
 public:
  virtual ~IOperationHost() = default;

  // Caption null: the application's name. Returns the button pressed.
  virtual int ShowMessage(const std::string& text, const char* caption, unsigned type) = 0;
  // A failure: the application's name, the error icon, OK.
  void ShowError(const std::string& text) { ShowMessage(text, nullptr, ui::MB_ICONERROR); }
  virtual IPause& Pause() = 0;
  virtual IFileSystem& Files() = 0;

  // The current device (null before one is selected) and its filter.
  virtual const DeviceRecord* CurrentDevice() = 0;
  virtual IBaseFilter* CaptureFilter() = 0;
  virtual int ChipClass() = 0;

  // Settings.
  virtual int EepromKind() = 0;  // 0 board configuration, 1 channel decoder
  virtual int EepromSize() = 0;  // board EEPROM size in bytes, as set (may be <= 0)
  virtual bool IsI2CSelected() = 0;
  virtual bool IsVerifyChecked() = 0;
  virtual bool IsOverridePciChecked() = 0;
  virtual bool IsOverridePciEnabled() = 0;

  // Feedback.
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPos(int position) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // "Save to file ...", "Write to EEPROM ..." and "&Exit" together.
  virtual void EnableTransferButtons(bool enable) = 0;

  // The "Device ID" group and what the ID read leaves for later operations.
  virtual std::string VendorIdText() = 0;
  virtual std::string BoardIdText() = 0;
  virtual void SetIdTexts(const std::string& vendor, const std::string& board) = 0;
  virtual void EnableWriteIds(bool enable) = 0;
  virtual std::uint8_t IdRecordOffset() = 0;
  virtual void SetIdRecordOffset(std::uint8_t offset) = 0;
  virtual int StartOffset() = 0;
  virtual void SetStartOffset(int offset) = 0;

  // A verification found `count` bytes that differ, the first at EEPROM
  // `address`. The dialog shows only its own message; a front end that
  // reports more may keep this.
  virtual void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected,
                                std::uint8_t found, std::uint32_t count) {
    (void)address, (void)expected, (void)found, (void)count;
  }
};
