// SPDX-License-Identifier: MIT
// The real program where it meets Windows: standard handles it was started
// without, as a service or a launcher without a console starts it.
#include "programrun.h"

namespace {

TEST_F(BatchProgram, AStandardOutputStartedWithoutAHandleIsTheNullDevice) {
  const std::string saved = folder.Path("saved.bin");
  const ProgramResult r = folder.Batch({"--save=" + saved}, ">&-");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::uint8_t> image = folder.BoardImage(0);
  image.resize(1024);
  EXPECT_EQ(folder.Read(saved), image);
}

}  // namespace
