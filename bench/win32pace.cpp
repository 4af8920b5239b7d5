// SPDX-License-Identifier: MIT
// The pace of a board EEPROM save in the Win32 window against the same save
// on the headless window that batch mode drives: the real pause, the real
// workflow on a worker thread, the dialog as its feedback, as the window's
// worker runs it. Prints the milliseconds per request of each; under Wine
// through scripts/bench-windows.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/quillondlg.h"
#include "driver/feedback.h"
#include "platform/headless/toolkit.h"
#include "platform/pause.h"
#include "platform/sim/bench.h"
#include "platform/win32ui/toolkit.h"
#include "platform/win32ui/windowsystem.h"
#include "tests/support/memoryfiles.h"
#include "workflows/save.h"

namespace {

using Clock = std::chrono::steady_clock;

// A Corvel board: its IDs are 4 bytes, read before the save begins.
sim::BoardConfig Corvel() {
  for (const sim::BoardConfig& board : sim::Bench::DefaultBoards())
    if (board.devicePath.find("dev_4146") != std::string::npos) return board;
  return sim::Bench::DefaultBoards().front();
}

// The dialog's feedback with the time the worker spends in its progress
// updates.
class TimedProgress : public IFeedback {
 public:
  explicit TimedProgress(IFeedback& dialog) : m_dialog(dialog) {}
  Reply ShowMessage(const Message& message) override { return m_dialog.ShowMessage(message); }
  void SetStatusText(const std::string& text) override { m_dialog.SetStatusText(text); }
  void SetProgressRange(int lower, int upper) override { m_dialog.SetProgressRange(lower, upper); }
  void SetProgressPos(int position) override {
    const Clock::time_point start = Clock::now();
    m_dialog.SetProgressPos(position);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  void EnableTransferButtons(bool enable) override { m_dialog.EnableTransferButtons(enable); }
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                        std::uint32_t count) override {
    m_dialog.OnVerifyMismatch(address, expected, found, count);
  }
  double ms = 0;

 private:
  IFeedback& m_dialog;
};

struct Pace {
  double perRequest = -1;  // milliseconds, the whole request
  double inProgress = 0;   // of which in the progress update
};

// The pace of a save of `bytes` (one request each, after the device
// enumeration); negative when the window cannot be had.
Pace MsPerRequest(ui::IUiToolkit& toolkit, int bytes) {
  sim::Bench bench;
  bench.AddBoard(Corvel());
  bench.GetLog().SetRecording(false);
  MemoryFileSystem files;
  RealPause pause;
  CWinApp app(PlatformServices{&toolkit, &bench.Com(), &files, &pause});
  app.SetAppName("quillon");
  CQuillonDlg dlg("", nullptr, app);
  if (!dlg.Create()) return Pace{};
  JobSettings settings = dlg.Rules().TakeJobSettings();
  settings.eepromSize = bytes;
  TimedProgress feedback(dlg.Rules());
  double ms = 0;
  std::thread worker([&] {
    // The window's own start (the ID read) is over by then.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Clock::time_point start = Clock::now();
    SaveEepromToFile(settings, JobServices{feedback, pause, files}, "/saved.bin");
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    dlg.Window()->EndDialog(IDOK);
  });
  dlg.Window()->RunModal();
  worker.join();
  const double requests = bytes + 1.0;
  return Pace{ms / requests, feedback.ms / requests};
}

void Print(const char* name, const Pace& pace) {
  std::printf("  %-30s %6.2f ms per request, %5.2f ms of it in the progress update\n", name, pace.perRequest,
              pace.inProgress);
}

}  // namespace

int main(int argc, char** argv) {
  const int bytes = argc > 1 ? std::atoi(argv[1]) : 512;
  std::string error;
  const auto windows = ui::OpenWin32WindowSystem(argc, argv, &error);
  if (!windows) {
    std::fprintf(stderr, "win32pace: %s\n", error.c_str());
    return 1;
  }
  ui::HeadlessToolkit headless;
  std::printf("save of %d bytes, a 10 ms pause before each request:\n", bytes);
  Print("headless window (batch mode):", MsPerRequest(headless, bytes));
  Print("Win32 window:", MsPerRequest(windows->Toolkit(), bytes));
  return 0;
}
