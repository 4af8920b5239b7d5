// SPDX-License-Identifier: MIT
// Several boards in one batch run: each board has its own channel and
// pauses, so three boards programmed and verified together should take
// about as long as the slowest of them alone. Each board alone and the three
// together run at the same time, each on a bench of its own, so that all
// four meet the same load of the machine. The aim is 1.05 at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <thread>

#include "batch/batch.h"
#include "bench/benchrig.h"
#include "main/dialogs.h"

namespace {

// One batch run of `args` on a bench of the default boards with the real
// pause; its wall time in seconds, or a negative number when it failed.
double TimedRun(const std::vector<std::string>& args) {
  sim::Bench bench;
  for (const sim::BoardConfig& board : sim::Bench::DefaultBoards()) bench.AddBoard(board);
  bench.GetLog().SetRecording(false);
  MemoryFileSystem files;
  for (std::size_t i = 0; i < bench.BoardCount(); ++i) {
    std::vector<std::uint8_t> image = bench.GetBoard(i).Config().boardEeprom;
    image.resize(256);
    files.files["/image" + std::to_string(i) + ".bin"] = image;
  }
  std::ostringstream out, err;
  CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd("quillon", console);
  std::vector<std::string> all = {"--size=256", "--verify", "--program=/image{index}.bin"};
  all.insert(all.end(), args.begin(), args.end());
  if (frontEnd.Parse(all)) return -1;
  RealPause pause;
  const auto start = std::chrono::steady_clock::now();
  const int status = frontEnd.Run(BatchDialogs(bench.Com(), pause), files);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  return status == kBatchSucceeded ? wall.count() : -1;
}

void BM_ThreeBoardsAtOnce(benchmark::State& state) {
  const std::array<const char*, 4> devices = {"--device=0", "--device=1", "--device=2", "--device=0-2"};
  for (auto _ : state) {
    std::array<double, 4> took{};
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < devices.size(); ++i) runs.emplace_back([&, i] { took[i] = TimedRun({devices[i]}); });
    for (std::thread& run : runs) run.join();
    if (*std::min_element(took.begin(), took.end()) < 0) {
      state.SkipWithError("a run failed");
      break;
    }
    const double slowest = *std::max_element(took.begin(), took.begin() + 3);
    state.SetIterationTime(took[3]);
    state.counters["slowest_alone_s"] = slowest;
    state.counters["ratio"] = took[3] / slowest;
  }
}

// Each run takes seconds of real pauses: the median of three.
BENCHMARK(BM_ThreeBoardsAtOnce)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
