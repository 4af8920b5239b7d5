// SPDX-License-Identifier: MIT
// The UI thread's longest stall while a worker streams progress updates
// through the Qt backend: the longest gap between two turns of its event
// loop, seen by a zero-interval timer.
#ifdef QUILLON_WITH_QT
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/benchrig.h"
#include "platform/qt/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_UiStall_QtWorkerStreamsProgress(benchmark::State& state) {
  const int updates = static_cast<int>(state.range(0));
  NoPause pause;
  DialogBench<ui::QtToolkit> rig(DefaultBoard("4146", CLSID_DeviceControlCategory), pause);
  if (!rig.started) state.SkipWithError("dialog did not start");
  double longestUs = 0, ticks = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QTimer tick;
    Clock::time_point last = Clock::now();
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const Clock::time_point now = Clock::now();
      longestUs = std::max(longestUs, std::chrono::duration<double, std::micro>(now - last).count());
      last = now;
      ++ticks;
    });
    tick.start(0);
    std::thread worker([&] {
      for (int i = 0; i < updates; ++i) rig.dlg.Rules().SetProgressPos(i & 0x3FF);
      QMetaObject::invokeMethod(
          &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
  }
  state.counters["longest_gap_us"] = longestUs;
  state.counters["ticks_per_update"] = ticks / (static_cast<double>(updates) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UiStall_QtWorkerStreamsProgress)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
