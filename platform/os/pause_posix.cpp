#include "platform/pause.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr long kNanosecondsPerSecond = 1000000000L;

// The thread's timer slack at 1 ns for one scope. The kernel's default of
// 50 us is added to every wake-up, and a pause is waited for thousands of
// times in a row.
class FineTimerSlack {
 public:
  FineTimerSlack() : m_saved(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (m_saved > 1) prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  }
  ~FineTimerSlack() {
    if (m_saved > 1) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(m_saved), 0, 0, 0);
  }
  FineTimerSlack(const FineTimerSlack&) = delete;
  FineTimerSlack& operator=(const FineTimerSlack&) = delete;

 private:
  int m_saved;  // -1 when it could not be read: then left alone
};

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
  FineTimerSlack slack;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const timespec deadline = After(now, milliseconds);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
