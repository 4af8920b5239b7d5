// SPDX-License-Identifier: MIT
#pragma once
#include <chrono>
#include <functional>
#include <string>

// The text of the progress line: bytes done of the total and the time left
// as the rate so far predicts it. The clock is injected so that the
// estimate can be checked without waiting.
class CProgressPace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit CProgressPace(Clock clock) : m_clock(std::move(clock)) {}

  // A new range starts a new pass and its clock.
  void SetRange(int lower, int upper);
  // The line for this position; empty when the range holds nothing. A
  // position below the one before (a read-back after a write) starts a new
  // pass too.
  std::string Update(int position);
  // Update without the line, for a caller that shows it only now and then.
  void Move(int position);
  // The line for the last position.
  std::string Text() const;
  // The last position reached the end of the range.
  bool Done() const { return m_nLast >= m_nUpper; }

 private:
  Clock m_clock;
  int m_nLower = 0;
  int m_nUpper = 0;
  int m_nLast = 0;
  std::chrono::steady_clock::time_point m_start;
};

// "12/48 bytes (25%), 0:03 left": `elapsed` is the time the done bytes took.
std::string ProgressText(long long done, long long total, std::chrono::milliseconds elapsed);
