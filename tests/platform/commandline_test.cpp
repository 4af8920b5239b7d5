// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/dialog/afx.h"

namespace {

// Runs argument lists through CWinApp and CCommandLineInfo to see which argument becomes the file
// name, and checks the name AppNameFromPath takes from a path.
std::string FileNameOf(std::vector<const char*> args) {
  // The first place in argv belongs to the program's own path, so the case's arguments have to
  // start after it.
  args.insert(args.begin(), "/usr/bin/quillon");
  CWinApp app(PlatformServices{});
  app.Run(static_cast<int>(args.size()), args.data());
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  return info.m_strFileName;
}

}  // namespace

TEST(CommandLine, FirstNonSwitchArgumentIsTheFileName) {
  struct Case {
    std::vector<const char*> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"-x", "/p", "--sim=/tmp/bench"}, ""},
      {{"/dde", "image.bin"}, "image.bin"},
      {{"a.bin", "b.bin"}, "a.bin"},
      {{"--sim=dir", "/tmp/image one.bin", "later.bin"}, "/tmp/image one.bin"},
      {{"missing/none.bin"}, "missing/none.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.args), c.expected);
}

TEST(CommandLine, AppNameIsTheExecutableWithoutExtension) {
  EXPECT_EQ(AppNameFromPath("/usr/local/bin/quillon"), "quillon");
  EXPECT_EQ(AppNameFromPath("C:\\tools\\Quillon.exe"), "Quillon");
  // Just the last extension goes, so an earlier dot stays in the name.
  EXPECT_EQ(AppNameFromPath("./my.tool.bin"), "my.tool");
}
