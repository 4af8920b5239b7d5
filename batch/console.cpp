// SPDX-License-Identifier: MIT
#include "batch/console.h"

#include <cerrno>
#include <cstring>

namespace {

// Lines for both streams go out under one lock: the progress line is wiped first, the text is
// written and flushed, and a failed stream is remembered. Progress is kept as one part per board,
// joined into a single line that is redrawn in place. The private helpers expect the lock to be
// held. AllDelivered reports the failures gathered so far, so it belongs after the last line.
constexpr char kWipeLine[] = "\r\x1b[K";  // carriage return, erase to the end of the line

}  // namespace

CBatchConsole::CBatchConsole(std::ostream& out, std::ostream& err, bool errIsTerminal, CProgressPace::Clock clock)
    : m_out(out), m_err(err), m_bTerminal(errIsTerminal), m_clock(std::move(clock)) {}

void CBatchConsole::Message(const std::string& caption, const std::string& text) { Note(caption, OneLine(text)); }

void CBatchConsole::Note(const std::string& caption, const std::string& text) {
  // Takes no lock here: Error does, and the mutex is not recursive.
  Error(Printable(caption + ": " + text));
}

void CBatchConsole::Error(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  Wipe();
  m_err << text << '\n' << std::flush;
  Written(m_err);
}

void CBatchConsole::Output(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Both streams may be the same terminal.
  Wipe();
  m_out << text << '\n' << std::flush;
  Written(m_out);
}

// Off a terminal nothing shows the line: it is never made.
void CBatchConsole::ProgressRange(int lower, int upper, int board) {
  if (!m_bTerminal) return;
  std::lock_guard<std::mutex> lock(m_lock);
  m_parts.try_emplace(board, Part{CProgressPace(m_clock), std::string()}).first->second.progress.SetRange(lower, upper);
}

void CBatchConsole::ProgressPosition(int position, int board) {
  if (!m_bTerminal) return;
  std::lock_guard<std::mutex> lock(m_lock);
  // A position may come before any range; the part is then made here.
  Part& part = m_parts.try_emplace(board, Part{CProgressPace(m_clock), std::string()}).first->second;
  part.text = part.progress.Update(position);
  Draw();
}

void CBatchConsole::EndProgress(int board) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_parts.erase(board);
  // This clears the other boards' parts from the screen too; the next ProgressPosition draws them
  // again.
  Wipe();
}

void CBatchConsole::Draw() {
  std::string line;
  for (const auto& [board, part] : m_parts) {
    if (part.text.empty()) continue;
    if (!line.empty()) line += " | ";
    // The map keeps the parts in board order: boards 0 and 1 give "[0] a | [1] b".
    line += (board == kOneBoard ? "" : "[" + std::to_string(board) + "] ") + part.text;
  }
  if (line == m_shown) return;
  if (line.empty()) {
    Wipe();
    return;
  }
  m_err << kWipeLine << line << std::flush;
  m_shown = line;
}

bool CBatchConsole::AllDelivered(const std::string& caption) {
  std::lock_guard<std::mutex> lock(m_lock);
  Wipe();
  m_out << std::flush;
  Written(m_out);
  m_err << std::flush;
  Written(m_err);
  if (!m_outFault.empty() && !m_bErrFailed) {
    m_err << caption << ": standard output: " << m_outFault << '\n' << std::flush;
    Written(m_err);
  }
  return m_outFault.empty() && !m_bErrFailed;
}

void CBatchConsole::Written(std::ostream& stream) {
  // A stream's failure bits stay set, so a progress write that failed in Draw is still found by
  // the next check.
  if (stream.good()) return;
  if (&stream == &m_err) {
    m_bErrFailed = true;
  } else if (m_outFault.empty()) {
    // The stream keeps no reason; errno still holds the failed write's.
    m_outFault = errno != 0 ? std::strerror(errno) : "write error";
  }
}

void CBatchConsole::Wipe() {
  if (m_shown.empty()) return;
  m_err << kWipeLine << std::flush;
  m_shown.clear();
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "a\r\nb" the \r is dropped here and the \n becomes the space, giving "a b"; two bare \n
    // give two spaces.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
  }
  return line;
}
