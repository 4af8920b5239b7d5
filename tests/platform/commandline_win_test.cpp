// SPDX-License-Identifier: MIT
// The UTF-16 command line as the program's UTF-8 arguments.
#include <gtest/gtest.h>

#include "platform/os/commandline.h"

namespace {

TEST(WinCommandLine, AnArgumentThatIsNoUtf16TextIsRefusedByName) {
  struct Case {
    const wchar_t* line;
    std::string last;   // the last argument as the program gets it
    std::string error;  // its start; empty when the line is whole text
  };
  const Case cases[] = {
      {L"q.exe --save=pair\xD83D\xDCBE.bin", "--save=pair\xF0\x9F\x92\xBE.bin", ""},
      {L"q.exe \"--save=a b\\\xB5.bin\"", "--save=a b\\\xC2\xB5.bin", ""},
      {L"q.exe --save=lone\xD800.bin", "--save=lone\xEF\xBF\xBD.bin", "--save=lone\xEF\xBF\xBD.bin: holds a lone"},
      {L"q.exe --size=1k --save=low\xDC00", "--save=low\xEF\xBF\xBD", "--save=low\xEF\xBF\xBD: holds a lone"},
      {L"q.exe --save=swapped\xDCBE\xD83D", "--save=swapped\xEF\xBF\xBD\xEF\xBF\xBD", "--save=swapped"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::vector<std::string> args = SplitCommandLine(c.line, &error);
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args[0], "q.exe");
    EXPECT_EQ(args.back(), c.last);
    if (c.error.empty())
      EXPECT_EQ(error, "") << c.last;
    else
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
