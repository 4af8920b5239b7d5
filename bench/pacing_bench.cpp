// Saves and programs from the dialog's click to the end of its worker, on
// the simulated bench in memory with the real 10 ms pause: the ratio of
// wall time to the pauses the operation must make. The goal is that of the
// whole operations in scripts/bench.sh: at most 1.02 for the 1 KiB
// operations of a 5208 and the DSP save, at most 1.5 for the 1 KiB
// operations of a 5231 (a handful of pauses), and for any operation of
// 1,000 pauses or more at most 0.5 % above a bare loop of the same pauses.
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

void BM_Pacing(benchmark::State& state, Case c) {
  const GUID& category = c.i2cPath ? KSCATEGORY_VIDEO : CLSID_DeviceControlCategory;
  for (auto _ : state) {
    CountingPause pause;
    DialogBench<ui::HeadlessToolkit> rig(DefaultBoard(c.deviceId, category), pause);
    ui::HeadlessWindow& window = *rig.toolkit.Window(IDD_QUILLON_DIALOG);
    if (!rig.started || (c.dsp && !window.SelectItem(IDC_EEPROM_KIND, 1))) {
      state.SkipWithError("dialog did not start");
      break;
    }
    // The program writes back what a save of the same settings read.
    const sim::Board& board = rig.bench.GetBoard(0);
    std::vector<std::uint8_t> image = c.dsp ? board.Config().dspEeprom : board.Config().boardEeprom;
    image.resize(c.dsp ? 2 * (16 + 256) + 11 : static_cast<std::size_t>(rig.dlg.EepromSize()));
    rig.files.files["/image.bin"] = image;
    rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
      *path = "/image.bin";
      return ui::FileDialogResult::Ok;
    });
    const std::uint64_t before = pause.Total();

    const auto start = std::chrono::steady_clock::now();
    window.Click(c.program ? IDC_WRITE_EEPROM : IDC_SAVE_TO_FILE);
    rig.dlg.JoinWorker();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

    if (rig.dlg.LastOutcome() != Outcome::Succeeded) state.SkipWithError("the operation failed");
    const double paused = static_cast<double>(pause.Total() - before) / 1000.0;
    state.SetIterationTime(wall.count());
    state.counters["pauses_s"] = paused;
    state.counters["ratio"] = wall.count() / paused;
  }
}

// One run each: every run spends seconds in real pauses.
#define QUILLON_PACING(name, ...) \
  BENCHMARK_CAPTURE(BM_Pacing, name, Case{__VA_ARGS__})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)
QUILLON_PACING(save_board_I2C_256B_4146, "4146", true, false, false);
QUILLON_PACING(program_board_I2C_256B_verify_4146, "4146", true, false, true);
QUILLON_PACING(save_board_wide_1KiB_5231, "5231", false, false, false);
QUILLON_PACING(program_board_wide_1KiB_verify_5231, "5231", false, false, true);
QUILLON_PACING(save_DSP_32KiB_5231, "5231", false, true, false);
QUILLON_PACING(program_DSP_555B_5231, "5231", false, true, true);

}  // namespace
