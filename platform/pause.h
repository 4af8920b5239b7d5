// SPDX-License-Identifier: MIT
#pragma once
#include <chrono>
#include <cstdint>

// A moment on a pause's own clock.
using PauseStamp = std::chrono::nanoseconds;

// The fixed wait before each chunk or page transfer. Injected, so that tests
// count the milliseconds instead of spending them.
class IPause {
 public:
  virtual ~IPause() = default;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Now on the clock that SleepAfter counts from.
  virtual PauseStamp Now() { return {}; }
  // Returns once `milliseconds` have passed since `since` (a Now() of this
  // pause), at once when they have. A pause that counts instead of waiting
  // counts all of them: its own clock does not move between two pauses.
  virtual void SleepAfter(PauseStamp since, std::uint32_t milliseconds) {
    static_cast<void>(since);
    Sleep(milliseconds);
  }
};

// Really waits.
class RealPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override;
  PauseStamp Now() override;
  void SleepAfter(PauseStamp since, std::uint32_t milliseconds) override;
};
