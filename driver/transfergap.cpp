// SPDX-License-Identifier: MIT
#include "driver/transfergap.h"

// Runs before each send; the end stamp counts only once a transfer has set it.
void TransferGap::Wait() {
  if (m_milliseconds == 0) return;
  if (m_bEnded) {
    m_pause.SleepAfter(m_lastEnd, m_milliseconds);
  } else {
    m_pause.Sleep(m_milliseconds);
  }
}
