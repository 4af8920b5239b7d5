// SPDX-License-Identifier: MIT
// A 4 MiB erase of a 5231, from the click of "Erase" to its end, with the
// pause taken out: the time per request is the erase's own cost, the file
// write of a folder bench included; the same erase on a bench in memory
// shows what the folder adds; and what the process wrote about the 4 MiB of
// the image (/proc/self/io: wchar what it handed to the system, write_bytes
// what that put on the disk). The erase with its real pauses is measured as
// a whole operation by scripts/bench.sh, beside its floor.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/resource.h"
#include "bench/benchrig.h"
#include "platform/file.h"
#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"

namespace {

std::map<std::string, double> ProcessIo() {
  std::map<std::string, double> io;
  std::ifstream in("/proc/self/io");
  std::string key;
  double value = 0;
  while (in >> key >> value) io[key] = value;
  return io;
}

// A folder bench of the default boards whose first board (5231) has a
// 4 MiB EEPROM.
std::string MakeBench() {
  std::string dir = (std::filesystem::temp_directory_path() / "quillon-erase-XXXXXX").string();
  if (!mkdtemp(dir.data())) return "";
  std::string error;
  if (!sim::Bench::OpenDir(dir, &error)) return "";
  std::ofstream(dir + "/board0-5231.bin", std::ios::binary) << std::string(4 * 1024 * 1024, '\0');
  return dir;
}

// The default boards in memory, the first with a 4 MiB EEPROM.
std::unique_ptr<sim::Bench> MemoryBench() {
  auto bench = sim::Bench::Default();
  bench->GetBoard(0).BoardEeprom().assign(4 * 1024 * 1024, 0);
  return bench;
}

void BM_Erase4MiB(benchmark::State& state, bool folder) {
  for (auto _ : state) {
    const std::string dir = folder ? MakeBench() : "";
    std::string error;
    std::unique_ptr<sim::Bench> bench = !folder       ? MemoryBench()
                                        : dir.empty() ? nullptr
                                                      : sim::Bench::OpenDir(dir, &error);
    if (!bench) {
      state.SkipWithError(("no folder bench: " + error).c_str());
      break;
    }
    bench->GetLog().SetRecording(false);
    NoPause pause;
    ui::HeadlessToolkit toolkit;
    StdFileSystem files;
    CWinApp app(PlatformServices{&toolkit, &bench->Com(), &files, &pause});
    app.SetAppName("quillon");
    CQuillonDlg dlg("", nullptr, app);
    ui::HeadlessWindow* window = dlg.Create() ? toolkit.Window(IDD_QUILLON_DIALOG) : nullptr;
    if (!window || !window->Click(IDC_RADIO_4MBYTE)) {
      state.SkipWithError("dialog did not start");
      break;
    }
    const std::size_t requestsBefore = bench->GetLog().RequestCount();
    const auto ioBefore = ProcessIo();
    const auto start = std::chrono::steady_clock::now();
    window->Click(IDC_ERASE);
    dlg.JoinWorker();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    auto ioAfter = ProcessIo();

    const auto requests = static_cast<double>(bench->GetLog().RequestCount() - requestsBefore);
    state.SetIterationTime(wall.count());
    state.counters["us_per_request"] = wall.count() * 1e6 / requests;
    state.counters["wchar_MiB"] = (ioAfter["wchar:"] - ioBefore.at("wchar:")) / (1024.0 * 1024.0);
    state.counters["write_bytes_MiB"] = (ioAfter["write_bytes:"] - ioBefore.at("write_bytes:")) / (1024.0 * 1024.0);
    bench.reset();
    std::error_code ignored;
    if (folder) std::filesystem::remove_all(dir, ignored);
  }
}

#define QUILLON_ERASE(name, folder)             \
  BENCHMARK_CAPTURE(BM_Erase4MiB, name, folder) \
      ->Iterations(1)                           \
      ->Repetitions(5)                          \
      ->UseManualTime()                         \
      ->Unit(benchmark::kMillisecond)
QUILLON_ERASE(folder_own_cost, true);
QUILLON_ERASE(memory_own_cost, false);

}  // namespace
