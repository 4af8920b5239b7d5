// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sim/bench.h"
#include "tests/support/dialogrig.h"

// What a run of an operation must end with, with or without a failed
// request in it.
struct Expected {
  bool succeeds = true;               // the operation reached its end despite the fault
  bool kept = false;                  // failed after every byte moved: its file and writes stand
  std::vector<std::string> messages;  // the message boxes it shows, in order
  std::optional<std::string> status;  // the status line; unset: left as it was
  bool decoderRestored = true;        // the channel decoder's registers end as they began
  std::optional<int> progress;        // the progress position; unset: not looked at
  bool writeIdsEnabled = true;        // "Write": off after an ID read that did not locate the IDs
};

// The request that fails in a run, as the counting run saw it.
struct Failure {
  std::size_t k = 0;  // 1-based; 0: no request fails
  const std::vector<sim::LogEntry>* counted = nullptr;

  const sim::LogEntry& Request() const { return (*counted)[k - 1]; }
  // Index (from 0) of the device-access transfer the request belongs to:
  // each begins with a device-enumeration request.
  std::size_t Transfer() const;
  // Address of the first data request of that transfer.
  std::uint32_t TransferStart() const;
  // Board EEPROM reads before the failing request.
  std::size_t BoardReadsBefore() const;
  // True when a request after the failing one matches.
  bool FollowedBy(const std::function<bool(const sim::LogEntry&)>& match) const;
};

// One operation as a user starts it from the window.
struct Operation {
  std::string name;
  std::vector<sim::BoardConfig> boards;
  // Settings and files, before the requests are counted; `k` is the
  // request that will fail.
  std::function<void(DialogRig&, std::size_t k)> setUp;
  // The user's action, until the operation has ended.
  std::function<void(DialogRig&)> run;
  std::function<Expected(const Failure&)> expect;
  // What a save leaves at its target when it succeeds; null for others.
  std::function<std::vector<std::uint8_t>(DialogRig&)> saved;
  // Effects of the operation of its own (outcome, fields), if any.
  std::function<void(DialogRig&, const Expected&)> check;
};

inline void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

constexpr char kSaveTarget[] = "/saved.bin";
constexpr char kImagePath[] = "/image.bin";

std::vector<Operation> SweptOperations();
// The board programming operations, for the write that lies.
std::vector<Operation> BoardProgramOperations();
