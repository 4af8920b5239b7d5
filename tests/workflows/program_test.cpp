// SPDX-License-Identifier: MIT
#include "workflows/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "board/bootscript.h"
#include "platform/bytes.h"
#include "platform/file.h"
#include "tests/support/simrig.h"
#include "workflows/boardimage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// File bytes that differ from the rig's EEPROM pattern everywhere.
Bytes Image(std::size_t length, std::uint8_t seed = 0x30) {
  Bytes image(length);
  // Complement and seed together XOR the pattern with 0xFF ^ seed. The default 0x30 gives 0xCF,
  // which is not zero, so each byte differs from the chip's. A seed of 0xFF would cancel the
  // complement and return the pattern itself.
  for (std::size_t i = 0; i < length; ++i) image[i] = static_cast<std::uint8_t>(~Rig::Pattern(i) ^ seed);
  return image;
}

// Takes the image by value, so the caller's stays as it was. The word overwrites four bytes and
// the length does not change, so `at` + 4 must not pass the end.
Bytes WithWord(Bytes image, std::size_t at, std::uint32_t word) {
  bytes::PutU32le(&image[at], word);
  return image;
}

Bytes WithStart(Bytes image, std::size_t at) {
  // Copies the five letters without a terminating zero. `at` + 5 must stay within the image: START
  // at 250 covers bytes 250 to 254.
  std::memcpy(&image[at], "START", 5);
  return image;
}

// Counts writes to the board EEPROM on both paths: device access, and I2C to bus address 0xA0. I2C
// writes to other bus addresses do not count.
std::size_t WritesTo(Rig& rig) {
  std::size_t n = 0;
  for (const sim::LogEntry& e : rig.Requests())
    if (e.kind == sim::RequestKind::BoardWrite || (e.kind == sim::RequestKind::I2CWrite && e.deviceAddress == 0xA0))
      ++n;
  return n;
}

const std::string kReboot = Box("Please reboot the system to apply the new settings!", "", MessageKind::Warning);
const std::string kBoardDone = "Board-EEPROM content successfully written to EEPROM!";

}  // namespace

TEST(ProgramEepromFromFile, BoardBranch) {
  // One run of the job on a fresh rig. Empty `statuses` stand for a job refused or cancelled
  // before its transfer began, and the loop below chooses its checks by that and by `writtenAt`.
  struct Case {
    const char* name;
    const char* deviceId;
    Bytes file;
    std::function<void(Rig&)> setup;
    Outcome outcome;
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    long writtenAt;  // EEPROM address of file byte 0, -1 when nothing may be written
  };
  const Bytes plain = Image(300);
  // Puts the ID entry word at offset 8 of the chip, which makes the job accept a class 0 file that
  // has no script of its own. Without it the same file ends in "No valid boot script found".
  const auto chipScript = [](Rig& rig) { bytes::PutU32le(&rig.Eeprom()[8], kIdEntryWord); };
  // Builds a setup step. `button` is captured by value in both lambdas, because the inner one is
  // called during the job, long after this call has returned.
  const auto answer = [](Reply button) {
    return [button](Rig& rig) { rig.feedback.answer = [button](const MessageRecord&) { return button; }; };
  };
  const std::string question = Box("Start writing EEPROM config at address 0xC0!", "", MessageKind::Question);
  const std::vector<std::string> written = {"Programming the Board-EEPROM...", "Verifying written data...", kBoardDone};
  const Case cases[] = {
      {"class 2: any file from 0", "4146", plain, nullptr, Outcome::Succeeded, {kReboot}, written, 0},
      {"class 0: file with a boot script from 0",
       "5208",
       WithWord(plain, 4, kIdEntryWord),
       nullptr,
       Outcome::Succeeded,
       {kReboot},
       written,
       0},
      {"class 0: configuration only, OK",
       "5208",
       plain,
       chipScript,
       Outcome::Succeeded,
       {question, kReboot},
       written,
       192},
      {"class 0: configuration only, Cancel",
       "5208",
       plain,
       [&](Rig& rig) {
         // Two setup steps in one: the chip needs its script for the question to come up at all,
         // and the reply then declines it.
         chipScript(rig);
         answer(Reply::Cancel)(rig);
       },
       Outcome::Cancelled,
       {question},
       {},
       -1},
      {"class 0: no script anywhere",
       "5208",
       plain,
       nullptr,
       Outcome::Failed,
       {ErrorBox("No valid boot script found on chip and file\nDownload canceled!")},
       {},
       -1},
      {"class 1: START at 0 goes to the chip's block",
       "5231",
       WithStart(plain, 0),
       [](Rig& rig) { rig.settings.ids.startOffset = 77; },
       Outcome::Succeeded,
       {kReboot},
       written,
       77},
      {"class 1: START at 1 is a whole image",
       "5231",
       WithStart(plain, 1),
       nullptr,
       Outcome::Succeeded,
       {kReboot},
       written,
       0},
      {"class 1: START at 1, chip's block unknown",
       "5231",
       WithStart(plain, 1),
       [](Rig& rig) { rig.settings.ids.startOffset = 0; },
       Outcome::Succeeded,
       {kReboot},
       written,
       0},
      {"class 1: START at 250", "5231", WithStart(plain, 250), nullptr, Outcome::Succeeded, {kReboot}, written, 0},
      {"class 1: START at 251 is refused",
       "5231",
       WithStart(plain, 251),
       nullptr,
       Outcome::Failed,
       {Box("This is not a valid BSL file, flashing canceled!", "Error", MessageKind::Error)},
       {},
       -1},
      {"image larger than the EEPROM",
       "4146",
       Image(1025),
       nullptr,
       Outcome::Failed,
       {ErrorBox(
           "The image file (1025 bytes) is larger than the selected EEPROM size (1024 bytes)!\nDownload canceled!")},
       {},
       -1},
      // Refused before the question: the user never confirms a write that cannot be done.
      {"image that does not fit at 0xC0",
       "5208",
       Image(900),
       chipScript,
       Outcome::Failed,
       {ErrorBox("The image (900 bytes) does not fit into the 1024-byte EEPROM at address 192!\nDownload canceled!")},
       {},
       -1},
      {"empty file, device access",
       "5208",
       Bytes(),
       chipScript,
       Outcome::Failed,
       {ErrorBox("Nothing to write: the image file is empty!\nDownload canceled!")},
       {},
       -1},
      {"class 1: START at 0 while the chip's block is unknown",
       "5231",
       WithStart(plain, 0),
       [](Rig& rig) { rig.settings.ids.startOffset = 0; },
       Outcome::Failed,
       {Box("The position of the chip's START block is not known: read the IDs first, flashing canceled!", "Error",
            MessageKind::Error)},
       {},
       -1},
      {"size 0",
       "4146",
       plain,
       [](Rig& rig) { rig.settings.eepromSize = 0; },
       Outcome::Failed,
       {ErrorBox("The EEPROM size 0 is not valid: choose a size or type a number of bytes above 0!")},
       {},
       -1},
      {"write fails",
       "4146",
       plain,
       [](Rig& rig) { rig.Faults().failKinds = {sim::RequestKind::BoardWrite}; },
       Outcome::Failed,
       {ErrorBox("WriteEEPROM failed (0)")},
       {"Programming the Board-EEPROM...", "Writing to Board-EEPROM failed!!!"},
       -1},
      {"a write that lies",
       "4146",
       plain,
       [](Rig& rig) { rig.Faults().lieAboutWrites = true; },
       Outcome::Failed,
       {ErrorBox("Verifying failed!")},
       {"Programming the Board-EEPROM...", "Verifying written data...", "Verifying written data failed!"},
       -1},
      {"read-back fails",
       "4146",
       plain,
       // enumeration + 300 writes, then the read's enumeration
       [](Rig& rig) { rig.bench.FailRequestNumber(302); },
       Outcome::Failed,
       {ErrorBox("ReadBoardEEPROM: Device Enum-read to driver failed")},
       {"Programming the Board-EEPROM...", "Verifying written data...", "Reading Board-EEPROM failed!!!"},
       0},
      {"no verification asked",
       "4146",
       plain,
       [](Rig& rig) { rig.settings.verify = false; },
       Outcome::Succeeded,
       {kReboot},
       {"Programming the Board-EEPROM...", kBoardDone},
       0},
      {"a nine-digit size and a small file",
       "4146",
       plain,
       [](Rig& rig) { rig.settings.eepromSize = 999999999; },
       Outcome::Succeeded,
       {kReboot},
       written,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so faults, settings and EEPROM content do not leak into the next
    // one.
    Rig rig(c.deviceId);
    rig.files.files["img.bin"] = c.file;
    // A nullptr in the table becomes an empty std::function, and calling that would throw.
    if (c.setup) c.setup(rig);
    // Taken after the setup, which may itself change the EEPROM: chipScript writes at offset 8,
    // and an earlier copy would show that as a write by the job.
    const Bytes before = rig.Eeprom();

    EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), c.outcome);

    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.feedback.statusHistory, c.statuses);
    // Depends on where the bytes went, not on the outcome: when the read-back fails the job fails
    // too, but the file is already on the chip and is checked here.
    if (c.writtenAt >= 0) {
      // For a 300-byte file at 192 this compares EEPROM bytes 192 to 491 with the file.
      const auto at = rig.Eeprom().begin() + c.writtenAt;
      EXPECT_EQ(Bytes(at, at + static_cast<long>(c.file.size())), c.file);
    } else if (c.statuses.empty()) {
      // Reached when the job stopped before its first status: no write request, an unchanged chip
      // and untouched buttons. The cases with -1 and some statuses skip this, since they do send
      // writes, which fail or do not take effect.
      EXPECT_EQ(WritesTo(rig), 0u);
      EXPECT_EQ(rig.Eeprom(), before);
      EXPECT_TRUE(rig.feedback.transferButtonHistory.empty());
    }
    if (!c.statuses.empty()) {
      // A transfer that has begun disables the buttons once and enables them once, on failure as
      // well; a missing second entry would leave the user locked out.
      EXPECT_EQ(rig.feedback.transferButtonHistory, (std::vector<bool>{false, true}));
      // The upper end is the selected size, not the file's length: 1024 for a 300-byte file, and
      // 999999999 in the case with nine digits.
      EXPECT_EQ(rig.feedback.progressUpper, rig.settings.eepromSize);
    }
    if (!c.statuses.empty() && (c.statuses.back() == "Writing to Board-EEPROM failed!!!" ||
                                c.statuses.back() == "Reading Board-EEPROM failed!!!")) {
      // A write or read that breaks off sets the progress back to 0. A failed comparison is not
      // held to this.
      EXPECT_EQ(rig.feedback.progressPos, 0);
    }
  }
}

// A typed size is only a bound: memory follows the file, and a file that
// no write can take is refused before it is read.
TEST(PlanBoardImage, TheBufferFollowsTheFileNotTheTypedSize) {
  // An ordinary length, and one byte more than 4 MiB (4194304), the smallest length that is
  // refused.
  for (const std::size_t length : {std::size_t{300}, std::size_t{4194305}}) {
    SCOPED_TRACE(length);
    Rig rig("4146");
    // Far above both lengths, so the selected size refuses neither file and the 4 MiB limit alone
    // decides.
    rig.settings.eepromSize = 999999999;
    rig.files.files["img.bin"] = Bytes(length, 0x42);
    std::unique_ptr<IFile> file = rig.files.OpenRead("img.bin");
    const BoardTarget board = BoardTargetOf(rig.settings, rig.feedback, rig.bench.Pause());
    BoardImagePlan plan;
    const bool fits = length <= 4194304;
    EXPECT_EQ(PlanBoardImage(board, *file, &plan), fits ? Outcome::Succeeded : Outcome::Failed);
    // A refused file leaves the plan's image empty. For the other, 300 bytes are held and not
    // 999999999.
    EXPECT_EQ(plan.image.size(), fits ? length : 0u);
    EXPECT_EQ(rig.Messages(), fits ? std::vector<std::string>{}
                                   : std::vector<std::string>{
                                         Box("Writting more than 4MB is not suported", "Error", MessageKind::Error)});
  }
}

// The file is opened before anything else is reported or sent: one message, no status and no
// request to the board.
TEST(ProgramEepromFromFile, MissingFileIsAllThatIsSaid) {
  Rig rig("4146");
  EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "none.bin"), Outcome::Failed);
  EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("File can't be opened")}));
  EXPECT_TRUE(rig.feedback.statusHistory.empty());
  EXPECT_EQ(rig.RequestCount(), 0u);
}

TEST(ProgramEepromFromFile, VerificationComparesWhatWasWrittenWhereItWent) {
  // Configuration-only image at 0xC0: a byte corrupted after the write at
  // 192 + 10 must be found; the first differing address is reported.
  Rig rig("5208");
  // Gives the chip a boot script, so this file without one is taken as configuration only and goes
  // to 192.
  bytes::PutU32le(&rig.Eeprom()[8], kIdEntryWord);
  const Bytes image = Image(300);
  rig.files.files["img.bin"] = image;
  // Writes now report success without changing the chip. The EEPROM can therefore be prepared by
  // hand below, and the job does not repair the corrupted byte before it verifies.
  rig.Faults().lieAboutWrites = true;
  // The state that an honest write would have left, so the byte inverted next is the single
  // difference.
  for (std::size_t i = 0; i < image.size(); ++i) rig.Eeprom()[192 + i] = image[i];
  rig.Eeprom()[192 + 10] ^= 0xFF;

  EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), Outcome::Failed);
  ASSERT_EQ(rig.feedback.mismatches.size(), 1u);
  // Address 192 + 10 = 202, then the byte expected from the file, the byte found on the chip, and
  // the number of differences. The address is the EEPROM's, not the offset in the file.
  EXPECT_EQ(rig.feedback.mismatches[0],
            (FakeFeedback::Mismatch{202, image[10], static_cast<std::uint8_t>(image[10] ^ 0xFF), 1}));
  // The chip probe, then the read-back of the written range alone.
  const std::vector<sim::LogEntry> reads = rig.RequestsOf(sim::RequestKind::BoardRead);
  // The probe takes the first 100 reads, so reads[100] is the first of the verification. Its 300
  // reads run from 192 to 491; reading the whole EEPROM would add more.
  ASSERT_EQ(reads.size(), 100u + 300u);
  EXPECT_EQ(reads[100].addressValue, 192u);
  EXPECT_EQ(reads.back().addressValue, 192u + 299u);
}

TEST(ProgramEepromFromFile, I2CPathWithoutOverrideLeavesAndSkipsThePciSpace) {
  {
    SCOPED_TRACE("the first 16 bytes differ on the chip and do not fail the check");
    Rig rig("4146");
    rig.settings.i2c = true;
    rig.settings.overridePci = false;
    const Bytes image = Image(100);
    rig.files.files["img.bin"] = image;
    EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), Outcome::Succeeded);
    // Image differs from the rig's pattern at each byte, so unequal heads show that the protected
    // bytes were left out. The job still succeeds, which it could not if verification compared
    // them.
    EXPECT_NE(Bytes(rig.Eeprom().begin(), rig.Eeprom().begin() + 16), Bytes(image.begin(), image.begin() + 16));
    EXPECT_EQ(Bytes(rig.Eeprom().begin() + 16, rig.Eeprom().begin() + 100), Bytes(image.begin() + 16, image.end()));
    // One I2C write for each byte: 100 less the 16 protected ones.
    EXPECT_EQ(rig.RequestsOf(sim::RequestKind::I2CWrite).size(), 84u);
  }
  {
    SCOPED_TRACE("an image placed at 16 or above is written and verified whole");
    for (const char* deviceId : {"5208", "5231"}) {
      Rig rig(deviceId);
      rig.settings.i2c = true;
      rig.settings.overridePci = false;
      // Both preparations are made for both boards, but each serves one: 77 is where the 5231's
      // START block goes, and the word at offset 8 sends the 5208's image to 192.
      rig.settings.ids.startOffset = 77;
      bytes::PutU32le(&rig.Eeprom()[8], kIdEntryWord);
      // START at byte 0 marks a block for the chip's own offset. Without it the 5231 would not
      // write at 77.
      const Bytes image = std::string(deviceId) == "5231" ? WithStart(Image(100), 0) : Image(100);
      const std::uint32_t at = std::string(deviceId) == "5231" ? 77 : 192;
      rig.files.files["img.bin"] = image;
      EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), Outcome::Succeeded) << deviceId;
      EXPECT_EQ(Bytes(rig.Eeprom().begin() + at, rig.Eeprom().begin() + at + 100), image) << deviceId;
      // Both 77 and 192 lie beyond the 16 protected bytes, so nothing is skipped and all 100 bytes
      // are sent.
      EXPECT_EQ(rig.RequestsOf(sim::RequestKind::I2CWrite).size(), 100u) << deviceId;
    }
  }
  {
    SCOPED_TRACE("an image within the first 16 bytes writes nothing and says so");
    Rig rig("4146");
    rig.settings.i2c = true;
    rig.settings.overridePci = false;
    // The longest image that lies wholly in the protected addresses 0 to 15. Nothing of it could
    // be written, so the job must fail before its first request and not report an empty success.
    rig.files.files["img.bin"] = Image(16);
    EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), Outcome::Failed);
    ASSERT_EQ(rig.feedback.messages.size(), 1u);
    EXPECT_NE(rig.feedback.messages[0].text.find("protected PCI configuration space"), std::string::npos);
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

TEST(ProgramEepromFromFile, ChannelDecoderBranch) {
  // N1 = 16, N2 = 256: T = 555 bytes, nine pages.
  Bytes image(600, 0x11);
  // Both numbers are stored high byte first: 0x00, 0x10 at 3 gives 16, and 0x01, 0x00 at 39 gives
  // 256.
  image[3] = 0x00, image[4] = 0x10, image[5] = 0x41, image[6] = 0x80, image[39] = 0x01, image[40] = 0x00;
  struct Case {
    const char* name;
    Bytes file;
    // Requests are counted from 1. Four come before the pages, so 5 is page 0, and 4 + 9 + 1 = 14
    // is the first request of the restore.
    int failRequest;  // 0: none
    Outcome outcome;
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
  };
  const Case cases[] = {
      {"valid image",
       image,
       0,
       Outcome::Succeeded,
       {Box("Please reboot the system to feed the new settings into the channel decoder!", "", MessageKind::Warning)},
       {"Programming the EEPROM...", "EEPROM content successfully written to EEPROM!"}},
      {"a board image",
       Image(300),
       0,
       Outcome::Failed,
       {Box("The file format is not valid", "Bad bytes", MessageKind::Information)},
       {}},
      {"page writes fail",
       image,
       5,
       Outcome::Failed,  // read, write, write, probe, page 0
       {ErrorBox("ReadEEPROM: I2C-write to DSP EEPROM failed (page 0)!")},
       {"Programming the EEPROM...", "Writing to EEPROM failed!!!"}},
      // Every page is written: the run still fails, as the decoder may be left switched.
      {"the restore after the last page fails",
       image,
       4 + 9 + 1,
       Outcome::Failed,
       {ErrorBox("RestoreChDecSettings: I2C-write to channel decoder failed!"),
        Box("Please reboot the system to feed the new settings into the channel decoder!", "", MessageKind::Warning)},
       {"Programming the EEPROM...",
        "EEPROM content written to EEPROM, but the channel decoder's settings could not be restored!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5231");
    rig.settings.kind = EepromKind::ChannelDecoder;
    rig.files.files["img.bin"] = c.file;
    if (c.failRequest) rig.bench.FailRequestNumber(c.failRequest);
    EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), c.outcome);
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.feedback.statusHistory, c.statuses);
    EXPECT_TRUE(rig.RequestsOf(sim::RequestKind::BoardRead).empty());
    // Read from the last status and not from the outcome, because a failed restore fails the job
    // although the pages are on the chip.
    const bool allPagesWritten = !c.statuses.empty() && c.statuses.back() != "Writing to EEPROM failed!!!";
    if (allPagesWritten) {
      // Whole pages are written: 555 bytes need nine pages of 64, so 576 bytes reach the chip, 21
      // of them beyond the 555 that the progress counts. The image must therefore hold at least
      // 576 bytes.
      EXPECT_EQ(Bytes(rig.Dsp().begin(), rig.Dsp().begin() + 576), Bytes(image.begin(), image.begin() + 576));
      EXPECT_EQ(rig.feedback.progressUpper, 555);
    }
    if (!c.statuses.empty()) {
      EXPECT_TRUE(rig.feedback.transferButtonsEnabled);
    }
  }
}

// One case shows that the file is fetched in a single read, the other that a short read refuses it
// while the hardware is still untouched.
TEST(ProgramEepromFromFile, AChannelDecoderImageIsReadWholeBeforeTheFirstRequest) {
  Bytes image(600, 0x11);
  image[3] = 0x00, image[4] = 0x10, image[5] = 0x41, image[6] = 0x80, image[39] = 0x01, image[40] = 0x00;
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*fault)(MemoryFileSystem&);
    Outcome outcome;
    std::string message;
  };
  const Case cases[] = {
      {"reads after the first fail: none is needed", [](MemoryFileSystem& f) { f.failReadAfter = 1; },
       Outcome::Succeeded,
       Box("Please reboot the system to feed the new settings into the channel decoder!", "", MessageKind::Warning)},
      {"a file shorter than its length: it shrank while read", [](MemoryFileSystem& f) { f.extraLength = 1; },
       Outcome::Failed, ErrorBox("File can't be read")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5231");
    rig.settings.kind = EepromKind::ChannelDecoder;
    rig.files.files["img.bin"] = image;
    // The fault is set on a file that is already stored, so it affects how the job reads the file
    // and not the file's content.
    c.fault(rig.files);
    EXPECT_EQ(ProgramEepromFromFile(rig.settings, rig.Services(), "img.bin"), c.outcome);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{c.message});
    // Checks both directions at once: a refused file sends no request, and an accepted one sends
    // some.
    EXPECT_EQ(rig.Requests().empty(), c.outcome == Outcome::Failed) << "nothing sent for a refused file";
  }
}
