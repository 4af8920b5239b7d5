#include "platform/pause.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

namespace {

// The pause sharpens the thread's timer for its own wait only: whatever
// slack the thread had, it has again afterwards. A pause of 0 ms takes the
// same path without sleeping.
TEST(RealPause, GivesTheThreadItsTimerSlackBack) {
  const int original = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  ASSERT_GT(original, 0);
  for (unsigned long slack : {1UL, 123457UL, 50000UL}) {
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, slack, 0, 0, 0), 0);
    RealPause().Sleep(0);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), static_cast<int>(slack));
  }
  prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(original), 0, 0, 0);
}

}  // namespace
