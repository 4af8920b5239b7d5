// SPDX-License-Identifier: MIT
// The real 10 ms pause by itself: how far past its 10 ms each one wakes up.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/pause.h"

namespace {

void BM_Pause_10ms(benchmark::State& state) {
  RealPause pause;
  double overshoot = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pause.Sleep(10);
    const std::chrono::duration<double, std::micro> slept = std::chrono::steady_clock::now() - start;
    if (slept.count() < 10000.0) state.SkipWithError("woke up before its 10 ms");
    overshoot += slept.count() - 10000.0;
  }
  state.counters["overshoot_us"] = overshoot / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Pause_10ms)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
