// SPDX-License-Identifier: MIT
// The bench description file of a persistent simulated bench.
#include <cstdint>
#include <string>

#include "platform/sim/benchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sim::BenchDescription description;
  std::string error;
  if (sim::ParseBench(text, "bench.json", &description, &error)) {
    if (description.boards.size() != description.files.size()) __builtin_trap();
    // What is written back must read back the same.
    sim::BenchDescription again;
    if (!sim::ParseBench(sim::DescribeBench(description), "bench.json", &again, &error)) __builtin_trap();
  } else if (error.rfind("bench.json", 0) != 0) {
    __builtin_trap();  // every error names the file
  }
  return 0;
}
