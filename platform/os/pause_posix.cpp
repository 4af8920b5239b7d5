// SPDX-License-Identifier: MIT
#include "platform/pause.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr long kNanosecondsPerSecond = 1000000000L;

// The kernel adds the thread's timer slack (50 us by default) to every
// wake-up, and a pause is waited for thousands of times in a row: the first
// pause on a thread sets it to 1 ns for the rest of the thread's life, so
// that the pauses after it are the sleep alone.
void SharpenTimerSlackOnce() {
  thread_local const bool sharpened = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
  static_cast<void>(sharpened);
}

timespec After(timespec start, std::uint32_t milliseconds) {
  start.tv_sec += static_cast<time_t>(milliseconds / 1000);
  start.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (start.tv_nsec >= kNanosecondsPerSecond) {
    start.tv_nsec -= kNanosecondsPerSecond;
    ++start.tv_sec;
  }
  return start;
}

}  // namespace

// To an absolute deadline on the monotonic clock: a signal that interrupts
// the wait does not lengthen the pause.
void RealPause::Sleep(std::uint32_t milliseconds) {
  SharpenTimerSlackOnce();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const timespec deadline = After(now, milliseconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
