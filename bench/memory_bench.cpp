// SPDX-License-Identifier: MIT
// Peak memory of programming and verifying a 4 MiB image through the
// workflow on the simulator, the pause taken out: the heap this process
// holds above what it held when the operation started, counted at every
// allocation, and the peak resident size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/benchrig.h"
#include "driver/devicepath.h"
#include "driver/devicerecord.h"
#include "tests/support/fakefeedback.h"
#include "workflows/program.h"

namespace {

// Replaces the global allocation functions with counting ones and reads the count around one
// programming run. Allocate adds each block to g_live and raises g_peak when the sum passes it,
// and Release takes the block off again. The benchmark sets g_peak to the live count just before
// the operation and reports how far it rose. Both counters are atomic, because any thread may
// allocate, and constant-initialized, so allocations made before main count correctly too.
std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void* Allocate(std::size_t size) {
  // malloc(0) may return null, which the next line would take for exhausted memory, so an empty
  // request gets one byte.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  // The usable size can exceed the requested one. Release has only the pointer to go by, so both
  // sides count this size and the sum balances.
  const std::int64_t live = g_live += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = g_peak.load();
  // A failed exchange reloads `peak`, so the loop ends once this value is stored or another thread
  // has stored one at least as high.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  // The size has to be read before the block is freed.
  g_live -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr int kImageSize = 4 * 1024 * 1024;

// Progress and status are not kept, so that only the operation's own
// memory counts.
class QuietFeedback : public FakeFeedback {
 public:
  void SetProgressPos(int) override {}
  void SetStatusText(const std::string&) override {}
  void EnableTransferButtons(bool) override {}
};

long MaxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_Memory_Program4MiBAndVerify(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    sim::Bench bench;
    sim::BoardConfig board = DefaultBoard("5231", CLSID_DeviceControlCategory);
    bench.AddBoard(board);
    bench.GetLog().SetRecording(false);
    DeviceRecord record;
    ApplyDevicePath(board.devicePath, &record);
    record.pFilter = FirstFilter(bench.Com(), CLSID_DeviceControlCategory);
    MemoryFileSystem files;
    std::vector<std::uint8_t> image(board.boardEeprom.begin(), board.boardEeprom.begin() + kImageSize);
    // Inverting the bits makes the last byte differ from the board's, whatever it held.
    image[kImageSize - 1] ^= 0xFF;
    files.files["/image.bin"] = std::move(image);
    // Drops this local copy before the baseline is read, so it is not part of `start`.
    board = sim::BoardConfig{};
    NoPause pause;
    QuietFeedback feedback;
    // A 4 MiB board on the device-access path, verified.
    JobSettings settings;
    settings.device = &record;
    settings.filter = record.pFilter.Get();
    settings.chipClass = kChipClassDravin5231;
    settings.eepromSize = kImageSize;
    settings.verify = true;
    settings.overridePci = true;
    const std::int64_t start = g_live.load();
    g_peak = start;
    // The resident peak never falls during the life of the process, so the difference is 0 if the
    // operation stays below an earlier peak.
    const long rssBefore = MaxRssKiB();
    state.ResumeTiming();

    const Outcome outcome = ProgramEepromFromFile(settings, JobServices{feedback, pause, files}, "/image.bin");

    state.PauseTiming();
    if (outcome != Outcome::Succeeded) state.SkipWithError("the program failed");
    state.counters["peak_heap_MiB"] = static_cast<double>(g_peak.load() - start) / (1024.0 * 1024.0);
    state.counters["peak_rss_delta_MiB"] = static_cast<double>(MaxRssKiB() - rssBefore) / 1024.0;
    state.counters["requests"] = static_cast<double>(bench.GetLog().RequestCount());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Memory_Program4MiBAndVerify)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
