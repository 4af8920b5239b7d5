// SPDX-License-Identifier: MIT
#include "platform/win/runtime.h"

#include <gtest/gtest.h>

namespace {

// The driver's requests carry 4-byte addresses: only the 32-bit program may
// talk to it, and the 64-bit one says which program to take.
TEST(KsRuntime, OnlyTheThirtyTwoBitProgramServesTheDriver) {
  std::string error;
  const std::unique_ptr<IComRuntime> runtime = win::CreateKsRuntime(&error);
  if (sizeof(void*) == 4) {
    EXPECT_TRUE(runtime) << error;
  } else {
    EXPECT_FALSE(runtime);
    EXPECT_NE(error.find("32-bit program"), std::string::npos) << error;
  }
}

}  // namespace
