// SPDX-License-Identifier: MIT
// The tool's own cost per request with the pause taken out: building the
// blocks, the transport, the simulator's decoding and answer; and one
// progress update through each window backend.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <thread>

#include "bench/benchrig.h"
#include "driver/requests.h"
#include "platform/headless/toolkit.h"
#include "platform/kscontrol.h"

#ifdef QUILLON_WITH_QT
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include "platform/qt/toolkit.h"
#endif

namespace {

// One board's control interface, as an operation holds it.
struct RequestBench {
  explicit RequestBench(const std::string& deviceId) {
    bench.AddBoard(DefaultBoard(deviceId, CLSID_DeviceControlCategory));
    bench.GetLog().SetRecording(false);
    filter = FirstFilter(bench.Com(), CLSID_DeviceControlCategory);
    if (filter) filter->QueryInterface(IID_IKsControl, control.OutVoid());
  }
  // Declared before the two pointers: members are destroyed in reverse order, so both interfaces
  // are released while the bench still exists.
  sim::Bench bench;
  ComPtr<IBaseFilter> filter;
  ComPtr<IKsControl> control;
};

void BM_Request_I2CReadByte(benchmark::State& state) {
  RequestBench rig("4146");
  const std::array<std::uint8_t, 2> sub{0x00, 0x10};
  std::uint8_t value = 0;
  for (auto _ : state) {
    if (req::SendI2CRead(*rig.control.Get(), 0xA0, sub.data(), 2, &value, 1) != S_OK)
      state.SkipWithError("request refused");
    // Makes the compiler treat the byte as used, so that the read's result cannot be optimized
    // away.
    benchmark::DoNotOptimize(value);
  }
  // One request an iteration, so the reported items per second are requests per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Request_I2CReadByte);

void BM_Request_I2CWriteByte(benchmark::State& state) {
  RequestBench rig("4146");
  const std::array<std::uint8_t, 2> sub{0x00, 0x10};
  const std::uint8_t value = 0x5A;
  for (auto _ : state) {
    if (req::SendI2CWrite(*rig.control.Get(), 0xA0, sub.data(), 2, &value, 1) != S_OK)
      state.SkipWithError("request refused");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Request_I2CWriteByte);

// A wide-addressing chunk of the device-access path.
void BM_Request_BoardRead241(benchmark::State& state) {
  RequestBench rig("5231");
  // Built once ahead of the loop, so the address conversion is not part of the time per request.
  const auto address = req::BoardAddressBytes(0x1000);
  std::array<std::uint8_t, 241> chunk{};
  for (auto _ : state) {
    if (req::SendBoardRead(*rig.control.Get(), address.data(), 4, chunk.data(), 241) != S_OK)
      state.SkipWithError("request refused");
    benchmark::DoNotOptimize(chunk);
  }
  state.SetItemsProcessed(state.iterations());
  // Each request carries 241 data bytes and the address is not counted: 1000 requests give 241000
  // bytes.
  state.SetBytesProcessed(state.iterations() * 241);
}
BENCHMARK(BM_Request_BoardRead241);

void BM_Request_BoardWrite241(benchmark::State& state) {
  RequestBench rig("5231");
  const auto address = req::BoardAddressBytes(0x1000);
  std::array<std::uint8_t, 241> chunk{};
  chunk.fill(0xA5);
  for (auto _ : state) {
    if (req::SendBoardWrite(*rig.control.Get(), address.data(), 4, chunk.data(), 241) != S_OK)
      state.SkipWithError("request refused");
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 241);
}
BENCHMARK(BM_Request_BoardWrite241);

// Clears the backend's records now and then, outside the timing.
template <class Rig>
void ClearNowAndThen(benchmark::State& state, Rig& rig, std::int64_t i) {
  // Passes only when the low 16 bits of `i` are all ones, first at 65535 and then at 131071, so
  // once in 65536 updates. Pausing the timer has a cost of its own, which clearing more often
  // would bring into the result.
  if ((i & 0xFFFF) != 0xFFFF) return;
  state.PauseTiming();
  rig.toolkit.ClearRecords();
  state.ResumeTiming();
}

void BM_Progress_Headless(benchmark::State& state) {
  NoPause pause;
  DialogBench<ui::HeadlessToolkit> rig(DefaultBoard("4146", CLSID_DeviceControlCategory), pause);
  if (!rig.started) state.SkipWithError("dialog did not start");
  std::int64_t i = 0;
  for (auto _ : state) {
    // The mask keeps the position in 0 to 1023: 1023 is followed by 0. Each update therefore
    // differs from the one before.
    rig.dlg.Rules().SetProgressPos(static_cast<int>(i & 0x3FF));
    ClearNowAndThen(state, rig, i++);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Progress_Headless);

#ifdef QUILLON_WITH_QT
// On the UI thread itself the call goes straight to the widget.
void BM_Progress_QtOnUiThread(benchmark::State& state) {
  NoPause pause;
  DialogBench<ui::QtToolkit> rig(DefaultBoard("4146", CLSID_DeviceControlCategory), pause);
  if (!rig.started) state.SkipWithError("dialog did not start");
  int i = 0;
  for (auto _ : state) rig.dlg.Rules().SetProgressPos(i++ & 0x3FF);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Progress_QtOnUiThread);

// From the worker, as an operation moves it: a round trip through the UI
// thread's event loop per update.
void BM_Progress_QtFromWorker(benchmark::State& state) {
  // Starting the thread and the event loop falls inside the timing, and many updates per iteration
  // spread that cost thin.
  constexpr int kUpdates = 2000;
  NoPause pause;
  DialogBench<ui::QtToolkit> rig(DefaultBoard("4146", CLSID_DeviceControlCategory), pause);
  if (!rig.started) state.SkipWithError("dialog did not start");
  for (auto _ : state) {
    // The loop belongs to this thread, which has to keep turning it while the worker waits on its
    // updates.
    QEventLoop loop;
    std::thread worker([&] {
      for (int i = 0; i < kUpdates; ++i) rig.dlg.Rules().SetProgressPos(i & 0x3FF);
      // Queued, so that quit runs inside this thread's event loop. A direct call could come before
      // exec() had started, where it has no effect, and exec() would then not return.
      QMetaObject::invokeMethod(
          &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // exec() can return while the worker is still leaving its last call. The join makes sure it
    // has finished before `loop`, which it refers to, is destroyed.
    worker.join();
  }
  // Counts updates instead of iterations: 3 iterations make 6000 items, so the rate compares with
  // the benchmarks that do one update an iteration.
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_Progress_QtFromWorker)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
