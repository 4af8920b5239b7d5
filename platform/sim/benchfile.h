// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/sim/bench.h"
#include "platform/sim/store.h"

// The description of a persistent bench, "bench.json":
//   {"boards": [{"name", "devicePath", "category": "device-control" | "video" | "{GUID}",
//                "boardImage", "dspImage",                  (required)
//                "firmwareVersion", "hasFirmware", "deviceCount",
//                "chdecGpio": [6 bytes], "chdecControl",
//                "faults": {"failKinds": ["BoardWrite", ...], "failureCode": n | "0x80004005",
//                           "failRequest", "lieAboutWrites", "refuseKsControl", ...}}],
//    "clock": "real" | "virtual"}   (optional: real)
namespace sim {

struct BenchDescription {
  std::vector<BoardConfig> boards;  // without their images
  std::vector<ImageFiles> files;    // one per board
  bool virtualTime = false;         // "clock": "virtual"
};

// False and *error = "FILE: WHERE: FAULT" when the text is not a description.
bool ParseBench(const std::string& text, const std::string& file, BenchDescription* out, std::string* error);

std::string DescribeBench(const BenchDescription& description);

}  // namespace sim
