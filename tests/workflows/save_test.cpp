// SPDX-License-Identifier: MIT
#include "workflows/save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/simrig.h"
#include "tests/support/tempfolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `n` must not exceed the size of `all`, or the end iterator would lie outside it.
Bytes Head(const Bytes& all, std::size_t n) { return Bytes(all.begin(), all.begin() + static_cast<long>(n)); }

// Whether any request reached the bus device (board access counts as the
// board EEPROM at 0xA0).
bool TouchesDevice(Rig& rig, std::uint8_t deviceAddress) {
  for (const sim::LogEntry& e : rig.Requests()) {
    const bool i2c = e.kind == sim::RequestKind::I2CRead || e.kind == sim::RequestKind::I2CWrite;
    // I2C requests are matched by their bus address. Any other kind counts as 0xA0, so a false
    // result for 0xA0 also means that no request of another kind was sent.
    if (i2c ? e.deviceAddress == deviceAddress : deviceAddress == 0xA0) return true;
  }
  return false;
}

}  // namespace

TEST(SaveEepromToFile, StoresExactlyTheSelectedContent) {
  struct Case {
    const char* name;
    // 0 selects the board EEPROM and 1 the channel decoder's; the loop turns it into an EepromKind
    // and chooses the simulated chip to compare with.
    int kind;
    bool i2c;
    int size;
    // Given apart from `size`, because the decoder's content is always 32768 bytes here, whether
    // 256 or 4194304 was selected.
    std::size_t expectedBytes;
    const char* status;
  };
  const Case cases[] = {
      {"board, device access", 0, false, 1024, 1024, "Board EEPROM content successfully stored to file!"},
      {"board, I2C, 1-byte addresses", 0, true, 256, 256, "Board EEPROM content successfully stored to file!"},
      {"board, I2C, 2-byte addresses", 0, true, 512, 512, "Board EEPROM content successfully stored to file!"},
      {"channel decoder, whatever the size", 1, false, 256, 32768, "DSP EEPROM content successfully stored to file!"},
      {"channel decoder, 4 MByte set", 1, true, 4194304, 32768, "DSP EEPROM content successfully stored to file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5208");
    rig.settings.kind = c.kind == 1 ? EepromKind::ChannelDecoder : EepromKind::Board;
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;

    EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Succeeded);

    const Bytes& source = c.kind == 1 ? rig.Dsp() : rig.Eeprom();
    ASSERT_EQ(rig.files.files.count("out.bin"), 1u);
    EXPECT_EQ(rig.files.files["out.bin"], Head(source, c.expectedBytes));
    EXPECT_EQ(rig.files.files.size(), 1u) << "a temporary file was left behind";
    EXPECT_EQ(rig.feedback.Status(), c.status);
    EXPECT_EQ(rig.feedback.transferButtonHistory, (std::vector<bool>{false, true}));
    // The progress range follows the bytes really read: the selected size for the board, the fixed
    // 32768 for the decoder.
    EXPECT_EQ(rig.feedback.progressUpper, static_cast<int>(c.kind == 1 ? 32768 : c.size));
    EXPECT_TRUE(rig.feedback.messages.empty());
    // Each branch touches only its own EEPROM.
    EXPECT_EQ(TouchesDevice(rig, 0xA0), c.kind == 0);
    // 0xA2 is the decoder EEPROM's bus address in the simulation. A board save that reached it, or
    // a decoder save that reached 0xA0, would have read the wrong chip.
    EXPECT_EQ(TouchesDevice(rig, 0xA2), c.kind == 1);
  }
}

// Breaks the save at the last byte, when the most has been read. An earlier backup must survive
// byte for byte, and a new path must not receive an incomplete file that looks like a backup.
TEST(SaveEepromToFile, FailedReadKeepsAnEarlierFileAndLeavesNoNewOne) {
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over an earlier file" : "new path");
    Rig rig("5208");
    const Bytes backup(300, 0x5A);
    if (existed) rig.files.files["out.bin"] = backup;
    // Enumeration plus 1024 one-byte reads: fail the very last one.
    rig.bench.FailRequestNumber(1025);

    EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Failed);

    EXPECT_EQ(rig.files.files.count("out.bin"), existed ? 1u : 0u);
    if (existed) {
      EXPECT_EQ(rig.files.files["out.bin"], backup);
    }
    EXPECT_EQ(rig.files.files.size(), existed ? 1u : 0u) << "the temporary file was kept";
    EXPECT_EQ(rig.feedback.Status(), "Reading out Board EEPROM content failed!!!");
    // The progress goes back to 0, though 1023 bytes had been read.
    EXPECT_EQ(rig.feedback.progressPos, 0);
    EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed")}));
    EXPECT_TRUE(rig.feedback.transferButtonsEnabled);
  }
}

TEST(SaveEepromToFile, FailedDspReadLeavesNoFile) {
  Rig rig("5231");
  rig.settings.kind = EepromKind::ChannelDecoder;
  rig.Faults().failKinds = {sim::RequestKind::I2CWrite};  // the GPIO preparation
  EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Failed);
  EXPECT_TRUE(rig.files.files.empty());
  EXPECT_EQ(rig.feedback.Status(), "Reading out DSP EEPROM content failed!!!");
}

TEST(SaveEepromToFile, AFailedRestoreAfterTheLastPageKeepsTheFileAndFailsTheSave) {
  Rig rig("5231");
  rig.settings.kind = EepromKind::ChannelDecoder;
  // 32768 bytes in pages of 64 make 512 pages, so request 4 + 512 + 1 = 517 is the first one after
  // the data is complete.
  rig.bench.FailRequestNumber(4 + 512 + 1);  // preparation, probe, pages, the restore's first write
  EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Failed);
  // The content was read in full, so the file is kept. The outcome is still Failed, because the
  // decoder's settings were not put back.
  EXPECT_EQ(rig.files.files["out.bin"], rig.Dsp());
  EXPECT_EQ(rig.files.files.size(), 1u);
  EXPECT_EQ(rig.Messages(),
            std::vector<std::string>{ErrorBox("RestoreChDecSettings: I2C-write to channel decoder failed!")});
  EXPECT_EQ(rig.feedback.Status(),
            "DSP EEPROM content stored to file, but the channel decoder's settings could not be restored!");
}

TEST(SaveEepromToFile, FileProblemsAreToldAndTouchNothingElse) {
  struct Case {
    const char* name;
    bool failCreate;
    int size;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"no file can be created", true, 1024, {ErrorBox("File can't be created")}},
      {"size 0",
       false,
       0,
       {ErrorBox("The EEPROM size 0 is not valid: choose a size or type a number of bytes above 0!")}},
      {"negative size",
       false,
       -5,
       {ErrorBox("The EEPROM size -5 is not valid: choose a size or type a number of bytes above 0!")}},
      // Nine digits: refused before a buffer of that size or a file is made.
      {"above 4 MiB", false, 999999999, {Box("Reading more than 4MB is not supported", "Error", MessageKind::Error)}},
  };
  // Each problem is found before the first request, so the board is not touched, no transfer is
  // announced and no file appears.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5208");
    rig.files.failCreate = c.failCreate;
    rig.settings.eepromSize = c.size;
    EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Failed);
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_TRUE(rig.feedback.statusHistory.empty());
    EXPECT_TRUE(rig.feedback.transferButtonHistory.empty());
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_TRUE(rig.files.files.empty());
  }
}

TEST(SaveEepromToFile, AFileThatCannotBeWrittenOrPutInPlaceFailsTheSave) {
  // The two late failures: storing the content, and moving the finished file to its name. In both,
  // the earlier ten bytes must stay and no second file may remain.
  for (bool rename : {false, true}) {
    SCOPED_TRACE(rename ? "rename fails" : "append fails");
    Rig rig("5208");
    rig.files.files["out.bin"] = Bytes(10, 1);
    rig.files.failRename = rename;
    // -1 switches the write fault off, so in the rename case the content is stored and the rename
    // is the step that fails.
    rig.files.failWriteAfter = rename ? -1 : 5;
    EXPECT_EQ(SaveEepromToFile(rig.settings, rig.Services(), "out.bin"), Outcome::Failed);
    EXPECT_EQ(rig.files.files.size(), 1u);
    EXPECT_EQ(rig.files.files["out.bin"], Bytes(10, 1));
    EXPECT_EQ(rig.feedback.Status(), "Reading out Board EEPROM content failed!!!");
    EXPECT_FALSE(rig.feedback.messages.empty());
  }
}

TEST(SaveEepromToFile, RealFileReplacedOnlyWhenComplete) {
  const TempFolder folder("quillon-save-test");
  const std::filesystem::path& dir = folder.Root();
  const std::string path = (dir / "board.bin").string();
  {
    // The inner scope closes this stream before the save starts. The old text is then on disk, and
    // Windows does not refuse to replace a file that is still open.
    std::ofstream old(path, std::ios::binary);
    old << std::string(2000, 'x');  // longer than the new content: nothing of it may survive
  }
  StdFileSystem files;
  Rig rig("4146");
  // The services are put together by hand to pair the simulated board with the real file system;
  // rig.Services() would store into the rig's memory files.
  const JobServices services{rig.feedback, rig.bench.Pause(), files};
  EXPECT_EQ(SaveEepromToFile(rig.settings, services, path), Outcome::Succeeded);
  {
    // Closed before the folder goes: Windows keeps an open file.
    std::ifstream saved(path, std::ios::binary);
    // Stream buffer iterators do not skip whitespace as formatted input would, and binary mode
    // keeps line ends unchanged, so the bytes compare exactly.
    const Bytes content{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_EQ(content, Head(rig.Eeprom(), 1024));
  }
  // Counts the folder's entries: one means that the saved file is there and no temporary file lies
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}
