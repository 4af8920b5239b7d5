// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/pause.h"

// The pause a board needs between the end of one transfer and the start of
// the next, kept for one run of transfers on one link (never shared: another
// board's transfer must not shorten this one's gap). The first transfer of
// the run waits the whole pause; each after it waits until the pause has
// passed since the one before it returned, so what the program does between
// two transfers runs inside the pause instead of after it.
class TransferGap {
 public:
  // 0 ms: no pause at all.
  TransferGap(IPause& pause, std::uint32_t milliseconds) : m_pause(pause), m_milliseconds(milliseconds) {}

  // Waits out the gap, makes the transfer (`send()` gives its result) and
  // stamps its end.
  template <class Send>
  auto Transfer(Send send) {
    Wait();
    const auto result = send();
    if (m_milliseconds != 0) m_lastEnd = m_pause.Now();
    m_bEnded = true;
    return result;
  }

 private:
  void Wait();

  IPause& m_pause;
  std::uint32_t m_milliseconds;
  bool m_bEnded = false;
  PauseStamp m_lastEnd{};
};
