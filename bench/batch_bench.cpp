// SPDX-License-Identifier: MIT
// The tool's own cost per request on the path a script takes: the batch
// front end playing the dialog on the headless window, each request through
// the transport to a folder bench that keeps every write in its image file,
// the saved file, and a console that is not a terminal. The pause is taken
// out; the run of --list beside it is taken off, so what is left is the
// cost of the requests and everything each of them moves. Then the same
// with the real pauses in place, what the pauses account for taken off:
// what a request costs when it starts cold after each sleep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "batch/batch.h"
#include "bench/benchrig.h"
#include "main/dialogs.h"
#include "platform/file.h"

namespace {

namespace fs = std::filesystem;

// 1024 of the 5231's chunks of 241 bytes.
constexpr std::size_t kChunks1024 = 1024 * 241;

// A folder bench with the default boards, and beside it (never in it: its
// files are the EEPROMs) image files that leave them as they are.
class FolderBench {
 public:
  FolderBench() {
    std::random_device seed;
    m_root = fs::temp_directory_path() / ("quillon-bench-" + std::to_string(seed()));
    m_bench = m_root / "bench";
    fs::create_directories(m_bench);
    std::string error;
    m_ok = sim::Bench::OpenDir(m_bench.string(), &error) != nullptr;
    Copy("board0-5231.bin", "5231-4M.bin", 4 * 1024 * 1024);
    Copy("board1-5208.bin", "5208-1k.bin", 1024);
    Copy("board0-5231.bin", "5231-1024-chunks.bin", kChunks1024);
  }
  ~FolderBench() {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  bool Ok() const { return m_ok; }
  std::string Path(const std::string& name) const { return (m_root / name).string(); }

  // One batch run as the program makes it; the requests it sent, or -1.
  long Run(const std::vector<std::string>& args) {
    NoPause pause;
    return Run(args, pause);
  }
  long Run(const std::vector<std::string>& args, IPause& pause) {
    std::string error;
    std::unique_ptr<sim::Bench> bench = sim::Bench::OpenDir(m_bench.string(), &error);
    if (!bench) return -1;
    bench->GetLog().SetRecording(false);
    std::ostringstream out, err;
    CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::now(); });
    CBatchFrontEnd frontEnd("quillon", console);
    StdFileSystem files;
    if (frontEnd.Parse(args) || frontEnd.Run(BatchDialogs(bench->Com(), pause), files) != kBatchSucceeded) return -1;
    return static_cast<long>(bench->GetLog().RequestCount());
  }

 private:
  void Copy(const std::string& from, const std::string& to, std::size_t length) {
    std::ifstream in(m_bench / from, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    std::ofstream(m_root / to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
  }

  fs::path m_root;
  fs::path m_bench;
  bool m_ok = false;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The real pause, and what of the wall time belongs to it: each pause's
// requested milliseconds and the timer's lateness past the deadline (on the
// one worker thread that pauses; read after the run has joined it). A pause
// whose deadline had already passed when it was called is late by nothing:
// the work that outlasted it, and the call, are the program's own. Beside
// it, the time from each wake-up to the end of the transfer after it (the
// next stamp asked for), which no pause can hide.
class TimedPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override { SleepAfter(m_real.Now(), milliseconds); }
  PauseStamp Now() override {
    const PauseStamp now = m_real.Now();
    if (m_bAwake) m_wakeToEnd += now - m_woke;
    m_bAwake = false;
    return now;
  }
  void SleepAfter(PauseStamp since, std::uint32_t milliseconds) override {
    const PauseStamp called = m_real.Now();
    m_real.SleepAfter(since, milliseconds);
    m_woke = m_real.Now();
    m_bAwake = true;
    ++m_pauses;
    const PauseStamp deadline = since + std::chrono::milliseconds(milliseconds);
    const PauseStamp late = called < deadline ? m_woke - deadline : PauseStamp{};
    m_paused += std::chrono::milliseconds(milliseconds) + late;
  }
  std::chrono::nanoseconds Paused() const { return m_paused; }
  double WakeToEndMicroseconds() const {
    return m_pauses == 0 ? 0 : std::chrono::duration<double, std::micro>(m_wakeToEnd).count() / m_pauses;
  }

 private:
  RealPause m_real;
  std::chrono::nanoseconds m_paused{};
  std::chrono::nanoseconds m_wakeToEnd{};
  PauseStamp m_woke{};
  bool m_bAwake = false;
  long m_pauses = 0;
};

void ResolvePaths(const FolderBench& folder, std::vector<std::string>& args) {
  for (std::string& arg : args) {
    const std::size_t at = arg.find("@");
    if (at != std::string::npos) arg = arg.substr(0, at) + folder.Path(arg.substr(at + 1));
  }
}

void BM_BatchPerRequest(benchmark::State& state, std::vector<std::string> args) {
  FolderBench folder;
  if (!folder.Ok()) state.SkipWithError("no folder bench");
  ResolvePaths(folder, args);
  double perRequest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long listed = folder.Run({"--list"});
    const auto middle = std::chrono::steady_clock::now();
    const long requests = folder.Run(args);
    const auto end = std::chrono::steady_clock::now();
    if (listed < 0 || requests <= 0) {
      state.SkipWithError("the run failed");
      break;
    }
    state.SetIterationTime(Seconds(end - middle));
    perRequest += (Seconds(end - middle) - Seconds(middle - start)) / static_cast<double>(requests);
    state.counters["requests"] = static_cast<double>(requests);
  }
  state.counters["own_us_per_request"] = perRequest * 1e6 / static_cast<double>(state.iterations());
}

// Wall time less what the pauses account for (each one's requested
// milliseconds and its timer's lateness), per request: the process start is
// not in it, nor is any lateness of the system's timer. Work done between
// two transfers while the pause runs is hidden by it and not counted; work
// that outlasts the pause, and the time from each wake-up to the next
// request, are.
void BM_BatchPerRequestPaused(benchmark::State& state, std::vector<std::string> args) {
  FolderBench folder;
  if (!folder.Ok()) state.SkipWithError("no folder bench");
  ResolvePaths(folder, args);
  double perRequest = 0;
  double wakeToEnd = 0;
  for (auto _ : state) {
    TimedPause pause;
    const auto start = std::chrono::steady_clock::now();
    const long requests = folder.Run(args, pause);
    const auto took = std::chrono::steady_clock::now() - start;
    if (requests <= 0) {
      state.SkipWithError("the run failed");
      break;
    }
    state.SetIterationTime(Seconds(took));
    perRequest += Seconds(took - pause.Paused()) / static_cast<double>(requests);
    wakeToEnd += pause.WakeToEndMicroseconds();
    state.counters["requests"] = static_cast<double>(requests);
  }
  state.counters["own_us_per_request"] = perRequest * 1e6 / static_cast<double>(state.iterations());
  state.counters["wake_to_transfer_end_us"] = wakeToEnd / static_cast<double>(state.iterations());
}

#define QUILLON_BATCH(name, ...)                                                     \
  BENCHMARK_CAPTURE(BM_BatchPerRequest, name, std::vector<std::string>{__VA_ARGS__}) \
      ->UseManualTime()                                                              \
      ->Unit(benchmark::kMillisecond)
QUILLON_BATCH(save_1KiB_5208, "--device=1", "--save=@out.bin");
QUILLON_BATCH(program_verify_1KiB_5208, "--device=1", "--program=@5208-1k.bin", "--verify");
QUILLON_BATCH(save_DSP_5231, "--eeprom=chdec", "--save=@out.bin");
QUILLON_BATCH(save_4MiB_5231, "--size=4M", "--save=@out.bin");
QUILLON_BATCH(program_verify_4MiB_5231, "--size=4M", "--program=@5231-4M.bin", "--verify")->Iterations(3);

#define QUILLON_BATCH_PAUSED(name, ...)                                                    \
  BENCHMARK_CAPTURE(BM_BatchPerRequestPaused, name, std::vector<std::string>{__VA_ARGS__}) \
      ->UseManualTime()                                                                    \
      ->Unit(benchmark::kMillisecond)                                                      \
      ->Iterations(1)                                                                      \
      ->Repetitions(3)
// About 1024 requests each, 10 s.
QUILLON_BATCH_PAUSED(save_1KiB_5208, "--device=1", "--save=@out.bin");
QUILLON_BATCH_PAUSED(save_1024_chunks_5231, "--size=" + std::to_string(kChunks1024), "--save=@out.bin");
QUILLON_BATCH_PAUSED(program_1024_chunks_5231, "--size=" + std::to_string(kChunks1024),
                     "--program=@5231-1024-chunks.bin");

}  // namespace
