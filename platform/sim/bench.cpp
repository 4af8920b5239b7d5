// SPDX-License-Identifier: MIT
#include "platform/sim/bench.h"

#include "platform/sim/benchimpl.h"
#include "platform/sim/enumeration.h"

namespace sim {

// Returns without waiting: the pause is only added up and logged.
void VirtualClock::Sleep(std::uint32_t milliseconds) {
  m_total += milliseconds;
  LogEntry entry;
  entry.type = LogEntry::Type::Pause;
  entry.pauseMs = milliseconds;
  m_log.Add(std::move(entry));
}

// m_log is declared after m_impl, so it is not yet constructed here: the clock may keep the
// reference but must not use it.
Bench::Impl::Impl(Bench& bench) : runtime(NewRuntime(bench)), clock(bench.GetLog()) {}

Bench::Bench() : m_impl(std::make_unique<Impl>(*this)) {}

Bench::~Bench() = default;

std::unique_ptr<Bench> Bench::Default() {
  auto bench = std::make_unique<Bench>();
  for (BoardConfig& config : DefaultBoards()) bench->AddBoard(std::move(config));
  return bench;
}

Board& Bench::AddBoard(BoardConfig config) {
  // The index equals the position in m_boards. Boards are held by pointer, so a returned reference
  // survives later additions.
  const int index = static_cast<int>(m_boards.size());
  m_boards.push_back(std::make_unique<Board>(*this, index, std::move(config)));
  return *m_boards.back();
}

IComRuntime& Bench::Com() { return *m_impl->runtime; }

IPause& Bench::Pause() { return m_impl->clock; }

std::uint64_t Bench::VirtualMilliseconds() const { return m_impl->clock.Milliseconds(); }

int Bench::LiveControlRefs() const { return m_impl->liveControlRefs; }

void Bench::FailRequestNumber(std::size_t n) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  // After 5 requests, n = 2 sets failAt to 7: request 6 passes, request 7 fails, and
  // NextRequestFails clears failAt, so just that one fails.
  m_impl->failAt = n == 0 ? 0 : m_impl->requests + n;
}

bool Bench::NextRequestFails() {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  if (++m_impl->requests != m_impl->failAt) return false;
  m_impl->failAt = 0;
  return true;
}

std::vector<std::string> Bench::OwnFiles() const {
  return m_impl->store ? m_impl->store->OwnFiles() : std::vector<std::string>{};
}

void Bench::ControlRefChanged(int delta) { m_impl->liveControlRefs += delta; }

}  // namespace sim
