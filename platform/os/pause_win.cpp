// SPDX-License-Identifier: MIT
#include <windows.h>
#include <timeapi.h>

#include <chrono>

#include "platform/pause.h"

namespace {

// The system clock's 1 ms tick while a thread that pauses lives: at its
// default of 15.6 ms every 10 ms pause would last 15.6 ms. Asked for once
// per thread, at its first pause, so that a pause is the sleep alone.
class FineTimer {
 public:
  FineTimer() : m_fine(timeBeginPeriod(1) == TIMERR_NOERROR) {}
  ~FineTimer() {
    if (m_fine) timeEndPeriod(1);
  }
  FineTimer(const FineTimer&) = delete;
  FineTimer& operator=(const FineTimer&) = delete;

 private:
  bool m_fine;
};

}  // namespace

void RealPause::Sleep(std::uint32_t milliseconds) { SleepAfter(Now(), milliseconds); }

PauseStamp RealPause::Now() {
  return std::chrono::duration_cast<PauseStamp>(std::chrono::steady_clock::now().time_since_epoch());
}

// To a deadline on the monotonic clock, the rest rounded up to whole
// milliseconds: a wake-up that comes early never shortens the pause, and a
// deadline already passed returns at once.
void RealPause::SleepAfter(PauseStamp since, std::uint32_t milliseconds) {
  thread_local const FineTimer timer;
  const PauseStamp deadline = since + std::chrono::milliseconds(milliseconds);
  for (PauseStamp now = Now(); now < deadline; now = Now()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    ::Sleep(static_cast<DWORD>(left.count()));
  }
}
