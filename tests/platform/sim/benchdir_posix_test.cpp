// SPDX-License-Identifier: MIT
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "benchdir.h"

namespace {

Bytes Head(const Bytes& bytes, std::size_t end, std::size_t begin = 0) {
  return Bytes(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end));
}

TEST_F(BenchDir, AWriteTheFileRefusesFailsTheRequestAndChangesNothing) {
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  const Bytes before = ReadBytes(Description()["boards"][2]["boardImage"]);
  ComPtr<IKsControl> c = ControlOf(*bench, 2);
  // A file size limit below the write: the system refuses it (EFBIG).
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit low = old;
  low.rlim_cur = 0x100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  const HRESULT write = BoardWrite(*c.Get(), 0x200, 2, {0xDE, 0xAD});
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_TRUE(FAILED(write));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].rfind(Path(Description()["boards"][2]["boardImage"]) + ": ", 0), 0u) << faults[0];
  Bytes read;
  ASSERT_EQ(BoardRead(*c.Get(), 0x200, 2, &read, 2), S_OK);
  EXPECT_EQ(read, Head(before, 0x202, 0x200)) << "the EEPROM took what its file did not";
  EXPECT_EQ(ReadBytes(Description()["boards"][2]["boardImage"]), before);
}

// The bench reads its images request by request: bytes its file no longer
// holds fail the read, never come back as zeros, and the fault is told to
// the bench's hook, naming the file.
TEST_F(BenchDir, AReadTheFileCannotGiveFailsTheRequest) {
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  ComPtr<IKsControl> c = ControlOf(*bench, 2);
  const std::string image = Path(Description()["boards"][2]["boardImage"]);
  fs::resize_file(image, 0x201);
  Bytes read;
  EXPECT_EQ(BoardRead(*c.Get(), 0x1FF, 2, &read, 2), S_OK);
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(FAILED(BoardRead(*c.Get(), 0x200, 2, &read, 2)));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].rfind(image + ": ", 0), 0u) << faults[0];
}

TEST_F(BenchDir, OnlyRegularFilesAreUsed) {
  ExpectOnlyRegularFiles(
      *this, {
                 {"FIFO", [](const std::string& t) { mkfifo(t.c_str(), 0644); }, "is a FIFO, not a regular file"},
                 {"folder", [](const std::string& t) { fs::create_directory(t); }, "is a folder, not a file"},
                 {"device", [](const std::string& t) { fs::create_symlink("/dev/zero", t); },
                  "is a device, not a regular file"},
             });
}

}  // namespace
