// SPDX-License-Identifier: MIT
// The Qt window is a program of its own, which the program starts in its
// place: the program itself loads no Qt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"

#if QUILLON_WITH_QT
namespace {

ChildResult RunWithoutDisplay(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", program};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild("/usr/bin/env", all);
}

// Only the window program knows of displays: its line under the program's
// own name shows that it ran with the arguments given. Started by the
// desktop it speaks as the program too.
TEST(WindowProgram, TakesTheProgramsPlaceWithItsArguments) {
  const std::string window =
      (std::filesystem::path(QUILLON_BINARY).parent_path() / QUILLON_QT_PROGRAM).lexically_normal().string();
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {QUILLON_BINARY, {}}, {QUILLON_BINARY, {"--toolkit=qt", "--sim=/nonexistent"}}, {window, {}}};
  for (const auto& [program, args] : runs) {
    SCOPED_TRACE(program);
    const ChildResult r = RunWithoutDisplay(program, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillon: the window needs a display; --batch runs without one\n");
  }
}

// A machine with the batch program only: the window is refused with where it
// was looked for, and everything without a window still runs.
TEST(WindowProgram, MissingIsSaidAndBatchRunsWithoutIt) {
  TempFolder folder("quillon-window");
  const std::string alone = folder.Path("quillon");
  std::filesystem::copy_file(QUILLON_BINARY, alone);

  const ChildResult window = RunWithoutDisplay(alone, {});
  EXPECT_EQ(window.status, 2);
  const std::string looked = (folder.Root() / QUILLON_QT_PROGRAM).lexically_normal().string();
  EXPECT_EQ(window.err, "quillon: the window program " + looked +
                            " cannot be started: No such file or directory"
                            " (--batch and --toolkit=headless need no window)\n");

  const ChildResult batch = RunWithoutDisplay(alone, {"--batch", "--list", "--backend=sim"});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.out.find("0: "), std::string::npos) << batch.out;
}

}  // namespace
#endif
