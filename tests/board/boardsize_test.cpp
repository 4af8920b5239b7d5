// SPDX-License-Identifier: MIT
#include "board/boardsize.h"

#include "tests/support/simrig.h"

TEST(AllocateBuffer, MemoryThatCannotBeHadIsSaidNotThrown) {
  Rig rig("4146");
  std::vector<std::uint8_t> buffer(3, 1);
  // More than a vector can hold: refused before any allocator is asked.
  const std::size_t tooMany = buffer.max_size() + 1;
  EXPECT_FALSE(AllocateBuffer(rig.feedback, &buffer, tooMany));
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{
                                ErrorBox("Not enough memory for a buffer of " + std::to_string(tooMany) + " bytes!")});
  ASSERT_TRUE(AllocateBuffer(rig.feedback, &buffer, 5));
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(5, 0));
}
