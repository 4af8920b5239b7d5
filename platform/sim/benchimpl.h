// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <mutex>

#include "platform/sim/bench.h"
#include "platform/sim/store.h"

namespace sim {

// A clock that only counts: each pause is logged and added up.
class VirtualClock final : public IPause {
 public:
  explicit VirtualClock(Log& log) : m_log(log) {}
  void Sleep(std::uint32_t milliseconds) override;
  std::uint64_t Milliseconds() const { return m_total; }

 private:
  Log& m_log;
  std::atomic<std::uint64_t> m_total{0};
};

struct Bench::Impl {
  explicit Impl(Bench& bench);

  std::unique_ptr<IComRuntime> runtime;
  VirtualClock clock;
  std::mutex lock;
  std::size_t requests = 0;  // under lock
  std::size_t failAt = 0;    // under lock; 0 = none
  std::atomic<int> liveControlRefs{0};
  std::unique_ptr<Store> store;  // a persistent bench only
};

}  // namespace sim
