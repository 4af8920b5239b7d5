// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <cstdint>

// The user's wish to stop a running operation, heeded by its transfers
// before their next request. The UI thread requests; the operation's thread
// checks and, when it stops, records how far the stopped transfer had got.
class StopSignal {
 public:
  // Any thread; before the operation starts, or while it runs.
  void Request() { m_requested = true; }
  bool IsRequested() const { return m_requested; }
  // Before the operation starts: no stop asked for, none recorded.
  void Reset() {
    m_requested = false;
    m_stopped = false;
    m_done = 0;
  }

  // The operation's thread, before a request, with the bytes the transfer
  // has moved so far: true when the request must not be sent. The
  // transfer then fails without a message of its own.
  bool StopsBefore(std::uint32_t done) {
    if (!m_requested) return false;
    m_stopped = true;
    m_done = done;
    return true;
  }
  // A transfer ended at a stop, after `Done()` of its bytes.
  bool Stopped() const { return m_stopped; }
  std::uint32_t Done() const { return m_done; }

 private:
  std::atomic<bool> m_requested{false};
  bool m_stopped = false;  // the operation's thread only
  std::uint32_t m_done = 0;
};
