// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "driver/requesttrace.h"
#include "main/dialogs.h"
#include "platform/sim/bench.h"
#include "tests/support/dialogrig.h"
#include "tests/support/memoryfiles.h"

// The batch front end in this process, on a simulated bench in memory with
// its virtual clock and files in memory: fast enough for every setting.
class BatchRig {
 public:
  explicit BatchRig(const std::vector<sim::BoardConfig>& boards) {
    for (const sim::BoardConfig& board : boards) bench.AddBoard(board);
  }

  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::time_point(); });
    CBatchFrontEnd frontEnd("quillon", console);
    running = &frontEnd;
    const int status = Finished(frontEnd, args);
    running = nullptr;
    return status;
  }

  std::vector<std::string> ErrLines() const { return Lines(err.str()); }
  std::vector<std::string> OutLines() const { return Lines(out.str()); }
  std::size_t Requests(sim::RequestKind kind) {
    std::size_t n = 0;
    for (const sim::LogEntry& entry : bench.GetLog().Requests()) n += entry.kind == kind;
    return n;
  }

  int Finished(CBatchFrontEnd& frontEnd, const std::vector<std::string>& args) {
    if (const std::optional<int> status = frontEnd.Parse(args)) return *status;
    if (const std::optional<int> status = frontEnd.RunWithoutBoard(files)) return *status;
    if (beforeRun) beforeRun(frontEnd);
    if (!trace) return frontEnd.Finish(frontEnd.Run(BatchDialogs(bench.Com(), bench.Pause()), files));
    const std::shared_ptr<IComRuntime> traced =
        TraceBackend(std::shared_ptr<IComRuntime>(&bench.Com(), [](IComRuntime*) {}), *trace);
    return frontEnd.Finish(frontEnd.Run(BatchDialogs(*traced, bench.Pause()), files));
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  sim::Bench bench;
  IRequestTrace* trace = nullptr;  // where the backend's requests go, if anywhere
  CBatchFrontEnd* running = nullptr;               // the front end while Run runs
  std::function<void(CBatchFrontEnd&)> beforeRun;  // once the arguments are parsed
  MemoryFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
};

// The bench's default boards: 5231 (class 1), 5208 (class 0), 4146 (class 2).
inline std::vector<sim::BoardConfig> DefaultBoards() { return sim::Bench::DefaultBoards(); }
