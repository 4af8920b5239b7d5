// SPDX-License-Identifier: MIT
#include "driver/transfergap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using std::chrono::milliseconds;

// A clock the test moves: a transfer and the work after it take the time
// the case gives them, and a pause waits out what is left to its deadline.
class SteppedClock : public IPause {
 public:
  void Sleep(std::uint32_t ms) override { Wait(milliseconds(ms)); }
  PauseStamp Now() override { return now; }
  void SleepAfter(PauseStamp since, std::uint32_t ms) override {
    Wait(std::max(PauseStamp{}, since + milliseconds(ms) - now));
  }

  PauseStamp now{milliseconds(1000)};
  std::vector<PauseStamp> waits;

 private:
  void Wait(PauseStamp length) {
    waits.push_back(length);
    now += length;
  }
};

// Four transfers of one run: what each pause waited, and the gap the board
// saw between one transfer's end and the next one's start.
TEST(TransferGap, KeepsThePauseBetweenOneTransfersEndAndTheNextStart) {
  struct Case {
    const char* name;
    std::uint32_t pauseMs;
    milliseconds transfer;
    milliseconds work;  // between two transfers
    std::vector<PauseStamp> waits;
    milliseconds gap;
  };
  const milliseconds ms0(0), ms3(3), ms4(4), ms7(7), ms10(10), ms15(15);
  const Case cases[] = {
      {"work inside the pause: only the rest is waited", 10, ms4, ms3, {ms10, ms7, ms7, ms7}, ms10},
      {"counted from the transfer's end, not its start", 10, ms4, ms0, {ms10, ms10, ms10, ms10}, ms10},
      {"work longer than the pause: no wait after it", 10, ms0, ms15, {ms10, ms0, ms0, ms0}, ms15},
      {"work as long as the pause", 10, ms3, ms10, {ms10, ms0, ms0, ms0}, ms10},
      {"no pause", 0, ms4, ms3, {}, ms3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppedClock clock;
    TransferGap gap(clock, c.pauseMs);
    std::vector<PauseStamp> starts, ends;
    for (int k = 0; k < 4; ++k) {
      const PauseStamp before = clock.now;
      const int result = gap.Transfer([&] {
        starts.push_back(clock.now);
        clock.now += c.transfer;
        ends.push_back(clock.now);
        return k;
      });
      EXPECT_EQ(result, k);
      if (k == 0) {
        EXPECT_EQ(starts[0] - before, milliseconds(c.pauseMs)) << "the first pause is whole";
      }
      clock.now += c.work;
    }
    EXPECT_EQ(clock.waits, c.waits);
    for (std::size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(starts[k] - ends[k - 1], c.gap) << k;
  }
}

// Each run keeps its own gap: a run that has just ended on one link does
// not shorten the first pause of another, nor of the next run on it.
TEST(TransferGap, EachRunStartsWithTheWholePause) {
  SteppedClock clock;
  TransferGap first(clock, 10);
  first.Transfer([] { return 0; });
  clock.now += milliseconds(2);
  TransferGap second(clock, 10);
  second.Transfer([] { return 0; });
  first.Transfer([] { return 0; });
  EXPECT_EQ(clock.waits, (std::vector<PauseStamp>{milliseconds(10), milliseconds(10), milliseconds(0)}));
}

}  // namespace
