// SPDX-License-Identifier: MIT
#include "platform/pause.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <thread>

namespace {

// The first pause on a thread sharpens its timer slack; later pauses leave
// the slack as they find it, so a pause costs no system call beside the
// sleep. A pause of 0 ms takes the same path without sleeping.
TEST(RealPause, SharpensTheTimerSlackOncePerThread) {
  std::thread([] {
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 50000UL, 0, 0, 0), 0);
    RealPause pause;
    pause.Sleep(0);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1);
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 123457UL, 0, 0, 0), 0);
    pause.Sleep(0);
    RealPause().Sleep(0);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 123457);
  }).join();
  std::thread([] {
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 50000UL, 0, 0, 0), 0);
    RealPause().Sleep(0);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1) << "a new thread is sharpened again";
  }).join();
}

}  // namespace
