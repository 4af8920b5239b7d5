// The real program where it meets the operating system: closed and full
// streams, other processes, signals, files that are not what they seem.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "driver/requests.h"
#include "programrun.h"
#include "tests/support/monikers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

TEST_F(BatchProgram, ASecondProcessOnTheBenchIsRefusedAndTheFirstKeepsItsChange) {
  std::string error;
  std::unique_ptr<sim::Bench> first = sim::Bench::OpenDir(folder.Bench(), &error);
  ASSERT_TRUE(first) << error;
  ComPtr<IKsControl> control;
  ASSERT_EQ(FirstFilter(first->Com(), CLSID_DeviceControlCategory)->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
  const auto address = req::BoardAddressBytes(0x300);
  Bytes change = {0x12, 0x34};
  ASSERT_EQ(req::SendBoardWrite(*control.Get(), address.data(), 4, change.data(), 2), S_OK);

  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  folder.Write(folder.Path("image.bin"), image);
  const ProgramResult second = folder.Batch({"--program=" + folder.Path("image.bin")});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "quillon: " + folder.Bench() + ": the bench is in use by another process\n");
  EXPECT_EQ(second.out, "");

  control.Reset();
  first.reset();
  EXPECT_EQ(folder.BoardImage(0)[0x300], 0x12);
  EXPECT_EQ(folder.BoardImage(0)[0x301], 0x34);
}

TEST_F(BatchProgram, AClosedStandardOutputNeverLandsInTheSavedFile) {
  const std::string saved = folder.Path("saved.bin");
  const ProgramResult r = folder.Batch({"--save=" + saved}, ">&-");
  EXPECT_EQ(r.status, 0) << r.err;
  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  EXPECT_EQ(folder.Read(saved), image);
}

TEST_F(BatchProgram, AFailedWriteToStandardOutputFailsTheRun) {
  const ProgramResult r = folder.Batch({"--read-ids"}, ">/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quillon: standard output: No space left on device\n");
}

TEST_F(BatchProgram, ABackupThatIsTheImageIsAUsageErrorAndTouchesNothing) {
  namespace fs = std::filesystem;
  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  image[100] ^= 0xFF;
  folder.Write(folder.Path("same.bin"), image);
  fs::create_directory(folder.Path("sub"));
  fs::create_symlink(folder.Path("same.bin"), folder.Path("link.bin"));
  fs::create_hard_link(folder.Path("same.bin"), folder.Path("hard.bin"));
  const Bytes board = folder.BoardImage(0);
  struct Case {
    std::string image, backup;
  };
  const Case cases[] = {
      {"same", "same.bin"},            // the extension comes after the comparison
      {"same.bin", "./same.bin"},
      {"same.bin", "sub/../same.bin"},
      {"same.bin", "link.bin"},
      {"same.bin", "hard.bin"},
      {"gone", "sub/../gone.bin"},     // no file yet: the same place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image + " / " + c.backup);
    const ProgramResult r = folder.Batch({"--program=" + folder.Path(c.image), "--backup=" + folder.Path(c.backup)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "quillon: --backup= names the image to program: the backup would replace it");
    EXPECT_EQ(folder.Read(folder.Path("same.bin")), image);
    EXPECT_EQ(folder.BoardImage(0), board);
  }
}

TEST_F(BatchProgram, FileFaultsNameThePathAndTheReason) {
  namespace fs = std::filesystem;
  mkfifo(folder.Path("fifo.bin").c_str(), 0644);
  fs::create_directory(folder.Path("folder.bin"));
  fs::create_symlink("/dev/zero", folder.Path("zero.bin"));
  struct Case {
    std::string option, file, fault, message;
  };
  const Case cases[] = {
      {"--program=", "gone.bin", "No such file or directory", "File can't be opened"},
      {"--program=", "fifo.bin", "is a FIFO, not a regular file", "File can't be opened"},
      {"--program=", "folder.bin", "is a folder, not a file", "File can't be opened"},
      {"--program=", "zero.bin", "is a device, not a regular file", "File can't be opened"},
      {"--save=", "fifo.bin", "is a FIFO, not a regular file", "File can't be created"},
      {"--save=", "missing/x.bin", "No such file or directory", "File can't be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + c.file);
    const ProgramResult r = folder.Batch({c.option + folder.Path(c.file)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillon: " + folder.Path(c.file) + ": " + c.fault + "\nquillon: " + c.message + "\n");
  }
  // A device named through a link: the device's own name.
  const ProgramResult r = folder.Batch({"--save=" + folder.Path("zero.bin")});
  EXPECT_EQ(r.err, "quillon: /dev/zero: is a device, not a regular file\nquillon: File can't be created\n");
  EXPECT_TRUE(fs::is_fifo(folder.Path("fifo.bin")));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}
