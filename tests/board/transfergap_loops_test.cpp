// SPDX-License-Identifier: MIT
#include <functional>
#include <tuple>

#include "board/readeeprom.h"
#include "board/writeeeprom.h"
#include "driver/registeraccess.h"
#include "tests/support/simrig.h"

namespace {

// A pause whose clock reads the number of requests the bench has answered,
// so that a stamp tells after which request it was taken.
class RequestClock : public IPause {
 public:
  explicit RequestClock(sim::Bench& bench) : m_bench(bench) {}
  void Sleep(std::uint32_t ms) override { pauses.push_back({-1, ms, Answered(), bufferhandle::LiveCount()}); }
  PauseStamp Now() override { return PauseStamp{Answered()}; }
  void SleepAfter(PauseStamp since, std::uint32_t ms) override {
    pauses.push_back({since.count(), ms, Answered(), bufferhandle::LiveCount()});
  }

  // The stamp it counts from (-1: the whole pause), its milliseconds, the
  // requests answered when it began and the buffers registered then.
  using Pause = std::tuple<long long, std::uint32_t, long long, std::size_t>;
  std::vector<Pause> pauses;

 private:
  long long Answered() const { return static_cast<long long>(m_bench.GetLog().RequestCount()); }
  sim::Bench& m_bench;
};

// Every transfer loop: the first pause is whole, each after it is counted
// from the end of the transfer just before it, the request is made before
// its pause (its address and data buffers are registered then), and a
// failed transfer ends the run with no pause after it.
TEST(TransferLoops, PauseFromThePreviousTransfersEndAndStopAtAFailure) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    std::function<bool(const BoardTarget&)> run;
    std::size_t enums;      // requests before the first transfer
    std::size_t transfers;  // without a failure
  };
  std::vector<std::uint8_t> bytes(1024, 0x5A);
  const auto read = [&](const BoardTarget& board) { return ReadBoardEEPROM(board, bytes.data(), 1024, nullptr); };
  const auto write = [&](const BoardTarget& board) { return WriteBoardEEPROM(board, bytes.data(), 1024, 0); };
  const auto access = [&](const BoardTarget& board) {
    CI2CRegisterAccess registers(board.link, 1);
    const std::uint8_t address[1] = {0};
    return registers.Read(address, 1, bytes.data(), 1024, 0) == 0;
  };
  const Case cases[] = {
      {"wide read", "5231", false, read, 1, 5},
      {"wide write", "5231", false, write, 1, 5},
      {"I2C read", "4146", true, read, 0, 1024},
      {"I2C write", "4146", true, write, 0, 1024},
      {"register access read", "5231", false, access, 1, 5},
  };
  for (const Case& c : cases) {
    for (std::size_t failAt : {std::size_t{0}, std::size_t{3}}) {
      SCOPED_TRACE(std::string(c.name) + (failAt ? ", third transfer fails" : ""));
      Rig rig(c.deviceId);
      rig.settings.i2c = c.i2c;
      rig.bench.FailRequestNumber(failAt ? c.enums + failAt : 0);
      RequestClock clock(rig.bench);
      const BoardTarget board = BoardTargetOf(rig.settings, rig.feedback, clock, &rig.stop);

      EXPECT_EQ(c.run(board), failAt == 0);

      const std::size_t transfers = failAt ? failAt : c.transfers;
      ASSERT_EQ(clock.pauses.size(), transfers);
      EXPECT_EQ(rig.RequestCount(), c.enums + transfers);
      for (std::size_t k = 0; k < transfers; ++k) {
        const auto answered = static_cast<long long>(c.enums + k);
        const RequestClock::Pause expected{k == 0 ? -1 : answered, 10, answered, 2};
        EXPECT_EQ(clock.pauses[k], expected) << k;
      }
    }
  }
}

}  // namespace
