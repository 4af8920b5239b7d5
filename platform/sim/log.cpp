// SPDX-License-Identifier: MIT
#include "platform/sim/bench.h"
#include "platform/sim/devices.h"

namespace sim {
namespace {

// Keeps a record of the requests made to the boards, together with entries of other types.
// Requests are turned into entries here and stored only while recording is on, but they are
// counted either way. One mutex guards the entries, the count and the recording flag, and readers
// get copies, so they can go through a result while other threads add to the log.
LogEntry EntryOf(int board, const proto::Request& request, HRESULT result) {
  LogEntry e;
  e.board = board;
  e.kind = request.kind;
  e.deviceAddress = request.deviceAddress;
  e.address = request.address;
  e.addressValue = AddressValue(request);
  e.enumDataByte = request.enumDataByte;
  // The write buffer decides the direction: with one, its bytes are copied into the entry; without
  // one, only the read length is kept.
  if (request.writeBuffer) {
    e.length = request.writeLength;
    e.written.assign(request.writeBuffer, request.writeBuffer + request.writeLength);
  } else {
    e.length = request.readLength;
  }
  e.result = result;
  return e;
}

}  // namespace

void Log::AddRequest(int board, const proto::Request& request, HRESULT result) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_requests;
  // Off, a request costs a count: nothing is copied out of it.
  if (m_recording) m_entries.push_back(EntryOf(board, request, result));
}

void Log::Add(LogEntry entry) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Entries of other types are stored but leave the count alone, so RequestCount can differ from
  // the number of entries.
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
  // The recording flag is left as it was.
  m_entries.clear();
  m_requests = 0;
}

void Log::SetRecording(bool on) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_recording = on;
}

}  // namespace sim
