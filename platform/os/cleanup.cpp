// SPDX-License-Identifier: MIT
#include "platform/os/cleanup.h"

#include <atomic>
#include <cstring>

#include "platform/os/regularfile.h"

namespace cleanup {
namespace {

// A few saves at most run at once: a backup and its image, a bench file.
constexpr int kSlots = 16;
constexpr std::size_t kMaxPath = 4096;

enum State { kFree, kFilling, kReady };

// Every member initialized: the slots are zeros from the start, touched by
// no initializer, so a run that saves nothing never faults their pages in.
struct Slot {
  std::atomic<int> state{kFree};
  char path[kMaxPath]{};
};

Slot g_slots[kSlots];

}  // namespace

bool Register(const std::string& path) {
  if (path.size() >= kMaxPath) return false;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state = kReady;
    return true;
  }
  return false;
}

void Unregister(const std::string& path) {
  for (Slot& slot : g_slots) {
    if (slot.state == kReady && path == slot.path) {
      slot.state = kFree;
      return;
    }
  }
}

void RemoveRegistered() {
  for (Slot& slot : g_slots) {
    if (slot.state == kReady) regular::RemoveNow(slot.path);
  }
}

}  // namespace cleanup
