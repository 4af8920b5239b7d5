#include "batch/console.h"

namespace {

constexpr char kWipeLine[] = "\r\x1b[K";  // carriage return, erase to the end of the line

}  // namespace

CBatchConsole::CBatchConsole(std::ostream& out, std::ostream& err, bool errIsTerminal,
                             CBatchProgress::Clock clock)
    : m_out(out), m_err(err), m_bTerminal(errIsTerminal), m_progress(std::move(clock)) {}

void CBatchConsole::Message(const std::string& caption, const std::string& text) {
  Note(caption, OneLine(text));
}

void CBatchConsole::Note(const std::string& caption, const std::string& text) { Error(caption + ": " + text); }

void CBatchConsole::Error(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  Wipe();
  m_err << text << '\n' << std::flush;
}

void CBatchConsole::Output(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Both streams may be the same terminal.
  Wipe();
  m_out << text << '\n' << std::flush;
}

void CBatchConsole::ProgressRange(int lower, int upper) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_progress.SetRange(lower, upper);
}

void CBatchConsole::ProgressPosition(int position) {
  std::lock_guard<std::mutex> lock(m_lock);
  const std::string line = m_progress.Update(position);
  if (!m_bTerminal || line == m_shown) return;
  if (line.empty()) {
    Wipe();
    return;
  }
  m_err << kWipeLine << line << std::flush;
  m_shown = line;
}

void CBatchConsole::EndProgress() {
  std::lock_guard<std::mutex> lock(m_lock);
  Wipe();
}

void CBatchConsole::Wipe() {
  if (m_shown.empty()) return;
  m_err << kWipeLine << std::flush;
  m_shown.clear();
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
  }
  return line;
}
