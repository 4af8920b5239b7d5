// SPDX-License-Identifier: MIT
#include "workflows/progress.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds the progress line from a position, a range and a clock. SetRange, or a position that
// falls back, restarts the timing, and Text extrapolates from the time since then. Durations print
// as m:ss, or as h:mm:ss from an hour up: 3725 seconds gives 1:02:05.
std::string Duration(long long seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

void CProgressPace::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  m_nLast = lower;
  m_start = m_clock();
}

std::string CProgressPace::Update(int position) {
  Move(position);
  return Text();
}

void CProgressPace::Move(int position) {
  if (position < m_nLast) m_start = m_clock();
  m_nLast = position;
}

std::string CProgressPace::Text() const {
  const long long total = static_cast<long long>(m_nUpper) - m_nLower;
  // ProgressText divides by total, so an empty or reversed range must end here.
  if (total <= 0) return std::string();
  const long long done = std::clamp(static_cast<long long>(m_nLast) - m_nLower, 0LL, total);
  return ProgressText(done, total, std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - m_start));
}

std::string ProgressText(long long done, long long total, std::chrono::milliseconds elapsed) {
  std::string text =
      std::to_string(done) + "/" + std::to_string(total) + " bytes (" + std::to_string(done * 100 / total) + "%), ";
  if (done == 0) return text + "time left unknown";
  // Rounded up: "0:00 left" only when nothing is left.
  const long long leftMs = (elapsed.count() * (total - done) + done - 1) / done;
  return text + Duration((leftMs + 999) / 1000) + " left";
}
