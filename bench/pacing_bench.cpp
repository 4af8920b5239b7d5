// SPDX-License-Identifier: MIT
// Saves and programs from the dialog's click to the end of its worker, on
// the simulated bench in memory with the real 10 ms pause, beside a bare
// loop of the same pauses run at the same time: the ratio of wall time to
// that floor. The pauses are counted first on a run that takes none.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/resource.h"
#include "bench/benchrig.h"
#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"

namespace {

struct Case {
  const char* deviceId;
  bool i2cPath;  // a bench of the video category
  bool dsp;
  bool program;
};

// One save or program; its wall time in seconds, or a negative number when
// it failed. `started` runs just before the click.
template <class Started>
double Operate(const Case& c, IPause& pause, Started started) {
  const GUID& category = c.i2cPath ? KSCATEGORY_VIDEO : CLSID_DeviceControlCategory;
  DialogBench<ui::HeadlessToolkit> rig(DefaultBoard(c.deviceId, category), pause);
  ui::HeadlessWindow& window = *rig.toolkit.Window(IDD_QUILLON_DIALOG);
  if (!rig.started || (c.dsp && !window.SelectItem(IDC_EEPROM_KIND, 1))) return -1;
  // The program writes back what a save of the same settings read.
  const sim::Board& board = rig.bench.GetBoard(0);
  std::vector<std::uint8_t> image = c.dsp ? board.Config().dspEeprom : board.Config().boardEeprom;
  image.resize(c.dsp ? 2 * (16 + 256) + 11 : static_cast<std::size_t>(rig.dlg.EepromSize()));
  rig.files.files["/image.bin"] = image;
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
    *path = "/image.bin";
    return ui::FileDialogResult::Ok;
  });
  started();
  const auto start = std::chrono::steady_clock::now();
  window.Click(c.program ? IDC_WRITE_EEPROM : IDC_SAVE_TO_FILE);
  rig.dlg.JoinWorker();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return rig.dlg.LastOutcome() == Outcome::Succeeded ? wall.count() : -1;
}

void BM_Pacing(benchmark::State& state, Case c) {
  for (auto _ : state) {
    RecordingPause counted;
    if (Operate(c, counted, [&] { counted.asked.clear(); }) < 0) {
      state.SkipWithError("the operation failed");
      break;
    }
    const std::vector<std::uint32_t> made = counted.asked;
    RealPause pause;
    std::unique_ptr<FloorAlongside> floor;
    const double wall = Operate(c, pause, [&] { floor = std::make_unique<FloorAlongside>(made); });
    const double floorSeconds = floor ? floor->Seconds() : 0;
    if (wall < 0) {
      state.SkipWithError("the operation failed");
      break;
    }
    state.SetIterationTime(wall);
    state.counters["pauses"] = static_cast<double>(made.size());
    state.counters["floor_s"] = floorSeconds;
    state.counters["ratio"] = wall / floorSeconds;
  }
}

// Each repetition spends its pauses twice (the operation and its floor at
// once): five of the runs under a second, three of the others.
#define QUILLON_PACING(name, repetitions, ...)          \
  BENCHMARK_CAPTURE(BM_Pacing, name, Case{__VA_ARGS__}) \
      ->Iterations(1)                                   \
      ->Repetitions(repetitions)                        \
      ->UseManualTime()                                 \
      ->Unit(benchmark::kSecond)
QUILLON_PACING(save_board_I2C_256B_4146, 3, "4146", true, false, false);
QUILLON_PACING(program_board_I2C_256B_verify_4146, 3, "4146", true, false, true);
QUILLON_PACING(save_board_wide_1KiB_5231, 5, "5231", false, false, false);
QUILLON_PACING(program_board_wide_1KiB_verify_5231, 5, "5231", false, false, true);
QUILLON_PACING(save_DSP_32KiB_5231, 3, "5231", false, true, false);
QUILLON_PACING(program_DSP_555B_5231, 5, "5231", false, true, true);

}  // namespace
