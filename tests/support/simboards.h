// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/devenum.h"
#include "platform/sim/bench.h"
#include "tests/support/devicepath.h"

// A simulated board for the bench: the default board of the device ID's
// chip class, or the first default board, under another name and path.
inline sim::BoardConfig SimBoard(const std::string& name, const std::string& deviceId,
                                 const GUID& category = CLSID_DeviceControlCategory) {
  // Made once: a default class-1 board holds 4 MiB.
  static const std::vector<sim::BoardConfig> defaults = sim::Bench::DefaultBoards();
  const sim::BoardConfig* chosen = &defaults.front();
  for (const sim::BoardConfig& candidate : defaults)
    if (candidate.devicePath.find("dev_" + deviceId) != std::string::npos) chosen = &candidate;
  sim::BoardConfig config = *chosen;
  config.friendlyName = name;
  config.devicePath = PciDevicePath("1131", deviceId);
  config.category = category;
  return config;
}

// Three boards of the default kinds: class 1, class 0, class 2.
inline std::vector<sim::BoardConfig> ThreeBoards(const GUID& category = CLSID_DeviceControlCategory) {
  return {SimBoard("Dravin 5231 Capture", "5231", category), SimBoard("Dravin 5208 Capture", "5208", category),
          SimBoard("Corvel 4146 Capture", "4146", category)};
}
