// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/quillondlg.h"
#include "app/resource.h"
#include "app/templates.h"
#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"
#include "platform/sim/bench.h"
#include "tests/support/memoryfiles.h"
#include "tests/support/simboards.h"

// The bench's virtual clock, with a hook before each pause: a test plays the
// user there, between two requests of a running operation.
class HookedPause : public IPause {
 public:
  explicit HookedPause(IPause& clock) : m_clock(clock) {}
  // `hook` gets the number of the pause about to be taken, from 1 on.
  void SetHook(std::function<void(int)> hook) {
    m_hook = std::move(hook);
    m_nPauses = 0;
  }
  void Sleep(std::uint32_t milliseconds) override {
    if (m_hook) m_hook(++m_nPauses);
    m_clock.Sleep(milliseconds);
  }

 private:
  IPause& m_clock;
  std::function<void(int)> m_hook;
  int m_nPauses = 0;
};

// The user's settings of a run, in memory: copied into another rig, they
// are those a later run finds.
class MemoryUserSettings : public ui::IUserSettings {
 public:
  std::string Value(const std::string& key) override { return values[key]; }
  void SetValue(const std::string& key, const std::string& value) override { values[key] = value; }
  std::map<std::string, std::string> values;
};

// Noon of the day the rigs' dialogs take for today.
inline std::time_t RigToday() {
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 11;
  day.tm_mday = 25;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  return std::mktime(&day);
}

// The main dialog on a simulated bench and the headless window backend.
// Boards and faults are set up first; Start() then runs the dialog's
// initialisation and brings the window up, as the program would.
class DialogRig {
 public:
  // `cmdLineFile` as the command line would give it: a path turns on the
  // automatic mode.
  explicit DialogRig(const std::vector<sim::BoardConfig>& boards, const std::string& cmdLineFile = "")
      : dlg(cmdLineFile, nullptr, app) {
    for (const sim::BoardConfig& config : boards) bench.AddBoard(config);
    app.SetAppName("quillon");
  }

  void Start() {
    ASSERT_TRUE(dlg.Create());
    Window().Appear();
    // The start-up ID read runs on the worker.
    dlg.JoinWorker();
  }

  ui::HeadlessWindow& Window() { return *toolkit.Window(IDD_QUILLON_DIALOG); }
  std::vector<std::string> Entries(int id) {
    std::vector<std::string> entries;
    for (int i = 0; i < Window().GetCount(id); ++i) entries.push_back(Window().GetItemText(id, i));
    return entries;
  }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const ui::MessageBoxRecord& box : toolkit.MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Enabled state of every control of the template that has an identifier.
  std::map<int, bool> EnabledStates() {
    std::map<int, bool> states;
    for (const ui::ControlTemplate& control : QuillonDialogTemplate().controls)
      if (control.id != ui::kNoId) states[control.id] = Window().IsEnabled(control.id);
    return states;
  }

  sim::Bench bench;
  HookedPause pause{bench.Pause()};
  ui::HeadlessToolkit toolkit;
  MemoryFileSystem files;
  MemoryUserSettings settings;
  // Time passes only in the bench's pauses.
  CWinApp app{PlatformServices{&toolkit, &bench.Com(), &files, &pause, &settings, &RigToday, [this] {
                                 return std::chrono::steady_clock::time_point(
                                     std::chrono::milliseconds(bench.VirtualMilliseconds()));
                               }}};
  CQuillonDlg dlg;
};

// The controls that start or parameterise an operation.
inline const std::vector<int>& OperationControls() {
  static const std::vector<int> ids = {IDC_SAVE_TO_FILE,  IDC_VENDOR_ID,      IDC_WRITE_EEPROM, IDC_RADIO_CUSTOM_SIZE,
                                       IDC_VERIFY,        IDC_CAPTURE_FILTER, IDC_RADIO_1KBYTE, IDC_RADIO_4MBYTE,
                                       IDC_RADIO_256BYTE, IDC_RADIO_512BYTE,  IDC_EEPROM_KIND,  IDC_BOARD_ID,
                                       IDC_WRITE_IDS,     IDC_READ_IDS};
  return ids;
}
