#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog/backend.h"

// What an operation tells its user, and nothing else: no settings, no
// controls. The window program's dialog, the batch front end and the tests
// each give their own.
//
// Threads: every call may come from the UI thread (ID read and write,
// erase) or from the one worker of a save or program operation, never from
// both at once. Each call blocks until it has taken effect; a window
// implementation runs it on its UI thread, which keeps its event loop
// going meanwhile, and must never wait for the worker while doing so.
// Ownership: strings and captions are the caller's and are read during
// the call only; the sink keeps nothing of the operation's.
class IFeedback {
 public:
  virtual ~IFeedback() = default;

  // Modal: returns the button pressed (ui::IDOK, ui::IDCANCEL). Caption
  // null: the application's name.
  virtual int ShowMessage(const std::string& text, const char* caption, unsigned type) = 0;
  // A failure: the application's name, the error icon, OK.
  void ShowError(const std::string& text) { ShowMessage(text, nullptr, ui::MB_ICONERROR); }

  virtual void SetStatusText(const std::string& text) = 0;
  // The caller of a transfer sets the range, the transfer the position
  // after every request: a sink must take the position in one step.
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPos(int position) = 0;
  // "Save to file ...", "Write to EEPROM ..." and "&Exit" together.
  virtual void EnableTransferButtons(bool enable) = 0;

  // A verification found `count` bytes that differ, the first at EEPROM
  // `address`. The dialog shows only its own message; a front end that
  // reports more may keep this. Not blocking for the user: no box.
  virtual void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                                std::uint32_t count) {
    (void)address, (void)expected, (void)found, (void)count;
  }
};
