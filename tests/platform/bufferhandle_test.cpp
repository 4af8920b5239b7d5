// SPDX-License-Identifier: MIT
#include "platform/bufferhandle.h"

#include <gtest/gtest.h>

#include <memory>

// Checks that a handle from bufferhandle::Scoped leads back to its buffer while the Scoped lives,
// and for ranges inside the registered length. Otherwise Resolve answers null.
TEST(BufferHandle, ResolvesOnlyWithinTheRegisteredLength) {
  std::uint8_t buffer[8] = {};
  // Registrations are counted for the whole process, so the test compares with the count it found.
  const std::size_t before = bufferhandle::LiveCount();
  {
    bufferhandle::Scoped scoped(buffer, sizeof buffer);
    const auto h = scoped.handle();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(bufferhandle::Resolve(h, 8), buffer);
    // Two bytes from offset 6 end exactly at 8 and fit; three would end at 9 and are refused
    // below.
    EXPECT_EQ(bufferhandle::Resolve(h, 2, 6), buffer + 6);
    EXPECT_EQ(bufferhandle::Resolve(h, 9), nullptr);
    EXPECT_EQ(bufferhandle::Resolve(h, 3, 6), nullptr);
    EXPECT_EQ(bufferhandle::Resolve(h, 1, 9), nullptr);
    EXPECT_EQ(bufferhandle::Resolve(h + 1000, 1), nullptr);
    EXPECT_EQ(bufferhandle::LiveCount(), before + 1);
  }
  EXPECT_EQ(bufferhandle::LiveCount(), before);
}

TEST(BufferHandle, NullBufferHasHandleZeroThatNeverResolves) {
  bufferhandle::Scoped none(static_cast<void*>(nullptr), 4);
  EXPECT_EQ(none.handle(), 0u);
  EXPECT_EQ(bufferhandle::Resolve(0, 0), nullptr);
}

TEST(BufferHandle, EndingOneRegistrationLeavesTheOthersResolving) {
  std::uint8_t a[4] = {}, b[4] = {}, c[4] = {};
  bufferhandle::Scoped first(a, sizeof a);
  auto second = std::make_unique<bufferhandle::Scoped>(b, sizeof b);
  bufferhandle::Scoped third(c, sizeof c);
  // Read before reset, as the destroyed Scoped can't be asked for it later.
  const auto gone = second->handle();
  second.reset();
  EXPECT_EQ(bufferhandle::Resolve(first.handle(), 4), a);
  EXPECT_EQ(bufferhandle::Resolve(third.handle(), 4), c);
  EXPECT_EQ(bufferhandle::Resolve(gone, 1), nullptr);
}
