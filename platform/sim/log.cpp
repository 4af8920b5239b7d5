#include "platform/sim/bench.h"

namespace sim {

void Log::Add(LogEntry entry) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (entry.type == LogEntry::Type::Request) ++m_requests;
  if (m_recording) m_entries.push_back(std::move(entry));
}

std::vector<LogEntry> Log::Entries() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_entries;
}

std::vector<LogEntry> Log::Requests() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<LogEntry> requests;
  for (const LogEntry& e : m_entries) {
    if (e.type == LogEntry::Type::Request) requests.push_back(e);
  }
  return requests;
}

std::size_t Log::RequestCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

void Log::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_entries.clear();
  m_requests = 0;
}

void Log::SetRecording(bool on) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_recording = on;
}

}  // namespace sim
