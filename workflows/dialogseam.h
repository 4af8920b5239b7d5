// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "driver/feedback.h"
#include "driver/outcome.h"
#include "workflows/jobsettings.h"

// The main dialog as a front end drives it: typed commands in, typed events
// out. The window's controls reach the same rules (workflows/dialogrules.h),
// so both front ends keep one set of enable rules and flows.

// What the dialog tells its front end, on the thread that made the change
// (the UI thread or the operation's worker), blocking it until handled.
class IDialogListener {
 public:
  virtual ~IDialogListener() = default;
  virtual void OnStatus(const std::string& text) = 0;
  virtual void OnProgressRange(int lower, int upper) = 0;
  virtual void OnProgress(int position) = 0;
  // Every message of the dialog and its operations; the reply answers a
  // question.
  virtual Reply OnMessage(const Message& message) = 0;
};

// The size radios and the custom size.
enum class SizeChoice { Bytes256, Bytes512, Bytes1k, Bytes4M, Custom };

enum class DialogOperation { ReadIds, WriteIds, Save, Program, Compare, Erase };

// The current device as the dialog shows it.
struct DeviceView {
  std::string name;                     // the list entry
  std::string deviceId;                 // "5231"; empty when no device is selected
  std::optional<std::string> firmware;  // shown for class-1 boards only
  bool erase = false;                   // "Erase" is offered
  bool simulated = false;               // a board of the simulated bench, which says so wherever boards are shown
};

struct VerifyMismatch {
  std::uint32_t address = 0;  // the first differing EEPROM address
  std::uint8_t expected = 0;
  std::uint8_t found = 0;
  std::uint32_t count = 0;  // 0: nothing differed
};

// UI thread only. Each command returns false, changing nothing, when the
// dialog does not take it now (its part is disabled or hidden).
class IDialogSeam {
 public:
  virtual ~IDialogSeam() = default;

  virtual int DeviceCount() = 0;
  virtual int SelectedDevice() = 0;
  virtual DeviceView CurrentDevice() = 0;
  virtual int ChipClass() = 0;
  virtual EepromKind Kind() = 0;
  // "Override PCI config. space" may be changed.
  virtual bool MayOverridePci() = 0;
  // "Write" of the IDs is offered: the last ID read of this board found them.
  virtual bool MayWriteIds() = 0;
  virtual std::string VendorIdText() = 0;
  virtual std::string BoardIdText() = 0;

  virtual bool SelectDevice(int index) = 0;
  virtual bool SetEepromKind(EepromKind kind) = 0;
  // `customText` as typed into the custom size's edit, for Custom.
  virtual bool SetSize(SizeChoice size, const std::string& customText) = 0;
  virtual bool SetVerify(bool on) = 0;
  virtual bool SetOverridePci(bool on) = 0;
  virtual bool SetIds(const std::string& vendor, const std::string& board) = 0;
  // The file the next save, program or compare uses, as a file dialog
  // would have given it.
  virtual void SetPath(const std::string& path) = 0;

  // Starts the operation and returns when it has ended: how, or none when
  // the dialog did not take it.
  virtual std::optional<Outcome> Run(DialogOperation operation) = 0;
  // What the last program's verification or compare found different.
  virtual VerifyMismatch LastMismatch() = 0;
  // Any thread: the running save, program, compare or erase stops before
  // its next request, as the window's stop does, and every later one
  // before its first.
  virtual void Halt() = 0;
};
