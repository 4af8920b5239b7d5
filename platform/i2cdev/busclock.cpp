// SPDX-License-Identifier: MIT
#include "platform/i2cdev/busclock.h"

#include <chrono>
#include <thread>

namespace i2cdev {

// Reads the steady clock, so setting the system time cannot stretch or shorten an interval
// measured between two calls; sleeps last at least the time asked.
std::uint64_t RealBusClock::NowUs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void RealBusClock::SleepUs(std::uint32_t microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

}  // namespace i2cdev
