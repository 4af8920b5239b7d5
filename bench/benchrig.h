// SPDX-License-Identifier: MIT
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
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

// Takes no time, and keeps the pauses asked for, in order.
class RecordingPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override { asked.push_back(milliseconds); }
  std::vector<std::uint32_t> asked;
};

// The floor of an operation: a bare loop of its pauses on a thread of its
// own, started with the operation so that both meet the same load of the
// machine.
class FloorAlongside {
 public:
  explicit FloorAlongside(std::vector<std::uint32_t> pauses)
      : m_start(std::chrono::steady_clock::now()), m_thread([this, pauses = std::move(pauses)] {
          RealPause pause;
          for (std::uint32_t milliseconds : pauses) pause.Sleep(milliseconds);
          m_end = std::chrono::steady_clock::now();
        }) {}
  ~FloorAlongside() {
    if (m_thread.joinable()) m_thread.join();
  }
  FloorAlongside(const FloorAlongside&) = delete;
  FloorAlongside& operator=(const FloorAlongside&) = delete;
  // Waits for the loop's end.
  double Seconds() {
    if (m_thread.joinable()) m_thread.join();
    return std::chrono::duration<double>(m_end - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start, m_end;
  std::thread m_thread;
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
