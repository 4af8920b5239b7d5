// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// What an operation tells its user, and nothing else: no settings, no
// controls. The window program's dialog, the batch front end and the tests
// each give their own.
//
// Threads: the ID read and write and the erase call on the UI thread; a
// save, program or compare calls on its one worker; never two operations
// at once. A window sink runs each call on its UI thread, which keeps its
// event loop going meanwhile, and never waits for the worker while doing
// so. Ownership: the sink keeps nothing of the operation's beyond the call.

// The kinds of message the core says; each front end decides how one looks.
enum class MessageKind {
  Error,        // a failure
  Warning,      // what the user must heed: a reboot, an erase's result
  Information,  // a plain notice
  Question,     // OK or Cancel
};

struct Message {
  MessageKind kind = MessageKind::Error;
  std::string text;
  // The message's own title where it has one ("Error", "Bad bytes"); empty:
  // the application's name.
  std::string title;
  // What the failure met, under the text: a file's name and the system's
  // reason, a result code, the first difference. Empty: nothing more.
  std::string detail;
};

enum class Reply { Ok, Cancel };

class IFeedback {
 public:
  virtual ~IFeedback() = default;

  // Blocks until the user has answered (a window's modal box, a batch
  // front end's script). Anything but a question is answered Ok.
  virtual Reply ShowMessage(const Message& message) = 0;
  void ShowError(const std::string& text) { ShowMessage({MessageKind::Error, text, "", ""}); }
  void ShowWarning(const std::string& text) { ShowMessage({MessageKind::Warning, text, "", ""}); }

  // Each of these blocks until it has taken effect, no longer.
  virtual void SetStatusText(const std::string& text) = 0;
  // The caller of a transfer sets the range, the transfer the position
  // after every request: the position is the hot call, one step each.
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPos(int position) = 0;
  // "Save to file ...", "Write to EEPROM ..." and "&Exit" together.
  virtual void EnableTransferButtons(bool enable) = 0;

  // A verification or comparison found `count` bytes that differ, the first
  // at EEPROM `address`. Shows nothing and does not block: the dialog only
  // records it for a front end that reports more.
  virtual void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found, std::uint32_t count) {
    (void)address, (void)expected, (void)found, (void)count;
  }
};
