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

timespec TimespecOf(PauseStamp stamp) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(stamp.count() / kNanosecondsPerSecond);
  at.tv_nsec = static_cast<long>(stamp.count() % kNanosecondsPerSecond);
  return at;
}

}  // namespace

void RealPause::Sleep(std::uint32_t milliseconds) { SleepAfter(Now(), milliseconds); }

PauseStamp RealPause::Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return PauseStamp{static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec};
}

// To an absolute deadline on the monotonic clock: a signal that interrupts
// the wait does not lengthen the pause, and a deadline already passed
// returns at once.
void RealPause::SleepAfter(PauseStamp since, std::uint32_t milliseconds) {
  SharpenTimerSlackOnce();
  const timespec deadline = TimespecOf(since + std::chrono::milliseconds(milliseconds));
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
