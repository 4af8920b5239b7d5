#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/quillondlg.h"
#include "platform/com/com.h"
#include "platform/devenum.h"
#include "platform/dialog/backend.h"
#include "platform/pause.h"
#include "platform/sim/bench.h"
#include "tests/support/memoryfiles.h"
#include "tests/support/monikers.h"

// The default simulated board of a device ID ("5231", "5208", "4146") on a
// bench of the category: the video category puts the dialog on the I2C path.
inline sim::BoardConfig DefaultBoard(const std::string& deviceId, const GUID& category) {
  for (sim::BoardConfig& config : sim::Bench::DefaultBoards()) {
    if (config.devicePath.find("dev_" + deviceId) == std::string::npos) continue;
    config.category = category;
    return config;
  }
  return {};
}

// The pause taken out.
class NoPause : public IPause {
 public:
  void Sleep(std::uint32_t) override {}
};

// Really sleeps, and adds up what it was asked to sleep.
class CountingPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override {
    m_total += milliseconds;
    m_real.Sleep(milliseconds);
  }
  std::uint64_t Total() const { return m_total; }

 private:
  RealPause m_real;
  std::uint64_t m_total = 0;
};

// The main dialog on a simulated bench with a window toolkit and a pause of
// the caller's choice, initialised as the program does it; the window never
// comes up, so the IDs are not read.
template <class Toolkit>
class DialogBench {
 public:
  DialogBench(const sim::BoardConfig& board, IPause& pause)
      : app(PlatformServices{&toolkit, &bench.Com(), &files, &pause}) {
    bench.AddBoard(board);
    bench.GetLog().SetRecording(false);
    app.SetAppName("quillon");
    started = dlg.Create();
  }

  sim::Bench bench;
  Toolkit toolkit;
  MemoryFileSystem files;
  CWinApp app;
  CQuillonDlg dlg{"", nullptr, app};
  bool started = false;
};
