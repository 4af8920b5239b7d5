// SPDX-License-Identifier: MIT
// The progress line and where the front end's lines go.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/console.h"
#include "workflows/progress.h"

namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand, and how often it was read.
struct ManualClock {
  std::chrono::steady_clock::time_point now{};
  int reads = 0;
  CProgressPace::Clock Get() {
    return [this] {
      ++reads;
      return now;
    };
  }
};

}  // namespace

TEST(BatchProgress, TextGivesBytesShareAndTimeLeft) {
  struct Case {
    long long done, total;
    long long elapsedMs;
    std::string text;
  };
  const Case cases[] = {
      {0, 1024, 0, "0/1024 bytes (0%), time left unknown"},
      {0, 1024, 5000, "0/1024 bytes (0%), time left unknown"},
      {256, 1024, 1000, "256/1024 bytes (25%), 0:03 left"},
      {1, 3, 1, "1/3 bytes (33%), 0:01 left"},  // 2 ms left: rounded up, never "0:00" too early
      {1024, 1024, 10240, "1024/1024 bytes (100%), 0:00 left"},
      {1023, 1024, 10230, "1023/1024 bytes (99%), 0:01 left"},
      {600, 4194304, 6000, "600/4194304 bytes (0%), 11:38:58 left"},  // hours once there are any
      {241, 1024, 610000, "241/1024 bytes (23%), 33:02 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(c.done, c.total, milliseconds(c.elapsedMs)), c.text);
  }
}

TEST(BatchProgress, EachPassHasItsOwnClock) {
  ManualClock clock;
  CProgressPace progress(clock.Get());
  progress.SetRange(0, 100);
  clock.now += milliseconds(1000);
  EXPECT_EQ(progress.Update(50), "50/100 bytes (50%), 0:01 left");
  clock.now += milliseconds(1000);
  EXPECT_EQ(progress.Update(100), "100/100 bytes (100%), 0:00 left");
  // The read-back starts again from 0: its own rate, not the write's.
  clock.now += milliseconds(60000);
  EXPECT_EQ(progress.Update(0), "0/100 bytes (0%), time left unknown");
  clock.now += milliseconds(10000);
  EXPECT_EQ(progress.Update(10), "10/100 bytes (10%), 1:30 left");
  // A range that does not start at 0, and positions outside it.
  progress.SetRange(100, 200);
  clock.now += milliseconds(4000);
  EXPECT_EQ(progress.Update(150), "50/100 bytes (50%), 0:04 left");
  EXPECT_EQ(progress.Update(250), "100/100 bytes (100%), 0:00 left");
  progress.SetRange(0, 0);
  EXPECT_EQ(progress.Update(0), "");
}

TEST(BatchConsole, ProgressOnlyOnATerminalAndWipedBeforeEveryLine) {
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    ManualClock clock;
    std::ostringstream out, err;
    CBatchConsole console(out, err, terminal, clock.Get());
    console.ProgressRange(0, 4);
    clock.now += milliseconds(100);
    console.ProgressPosition(1);
    console.ProgressPosition(1);  // the same text: not drawn again
    console.Output("Reading from Board-EEPROM...");
    clock.now += milliseconds(100);
    console.ProgressPosition(2);
    console.Message("quillon", "first\nsecond\r\nthird\rfourth");
    console.ProgressPosition(4);
    console.EndProgress();
    console.EndProgress();
    EXPECT_EQ(out.str(), "Reading from Board-EEPROM...\n");
    if (!terminal) {
      EXPECT_EQ(err.str(), "quillon: first second third fourth\n");
      // Nothing shows the line, so it is never made.
      EXPECT_EQ(clock.reads, 0);
    } else {
      EXPECT_EQ(err.str(),
                "\r\x1b[K1/4 bytes (25%), 0:01 left"
                "\r\x1b[K"
                "\r\x1b[K2/4 bytes (50%), 0:01 left"
                "\r\x1b[K"
                "quillon: first second third fourth\n"
                "\r\x1b[K4/4 bytes (100%), 0:00 left"
                "\r\x1b[K");
    }
  }
}

TEST(BatchConsole, SeveralBoardsShareOneProgressLine) {
  ManualClock clock;
  std::ostringstream out, err;
  CBatchConsole console(out, err, true, clock.Get());
  console.ProgressRange(0, 4, 2);
  console.ProgressRange(0, 10, 0);
  console.ProgressPosition(0, 2);
  console.ProgressPosition(5, 0);
  console.EndProgress(2);  // board 2 is done: its part goes, board 0's stays
  console.ProgressPosition(10, 0);
  EXPECT_EQ(err.str(),
            "\r\x1b[K[2] 0/4 bytes (0%), time left unknown"
            "\r\x1b[K[0] 5/10 bytes (50%), 0:00 left | [2] 0/4 bytes (0%), time left unknown"
            "\r\x1b[K"
            "\r\x1b[K[0] 10/10 bytes (100%), 0:00 left");
}

TEST(BatchConsole, OneLineKeepsEachBreakAsOneSpace) {
  EXPECT_EQ(OneLine("a\r\nb\n\nc\rd"), "a b  c d");
  EXPECT_EQ(OneLine("no break"), "no break");
  EXPECT_EQ(OneLine("ends\n"), "ends ");
}
