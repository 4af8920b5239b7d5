// SPDX-License-Identifier: MIT
#include "benchdir.h"

namespace {

// Windows has no FIFO or device node to put in a folder.
TEST_F(BenchDir, OnlyRegularFilesAreUsed) {
  ExpectOnlyRegularFiles(
      *this, {
                 {"folder", [](const std::string& t) { fs::create_directory(t); }, "is a folder, not a file"},
             });
}

}  // namespace
