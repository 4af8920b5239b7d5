// SPDX-License-Identifier: MIT
#include "driver/textconv.h"

#include <gtest/gtest.h>

// Runs a table of texts through DecimalTextToInt: a maxChars of 9 cuts ten digits to 123456789,
// while 0 sets no limit, so a value too large for int clamps to 2147483647.
TEST(TextConv, DecimalFollowsTheCLibrary) {
  struct Case {
    const char* text;
    std::size_t maxChars;
    int expected;
  };
  const Case cases[] = {
      {"", 9, 0},
      {"123abc", 9, 123},
      {"1234567890", 9, 123456789},
      {"  -5", 9, -5},
      {"+7", 0, 7},
      {"abc", 0, 0},
      {"5231", 0, 5231},
      {"52ab", 0, 52},
      {"99999999999", 0, 2147483647},
      {"-99999999999", 0, -2147483647 - 1},
      {" \t42", 0, 42},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalTextToInt(c.text, c.maxChars), c.expected) << c.text;
}
