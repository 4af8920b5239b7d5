// SPDX-License-Identifier: MIT
#include "board/programrules.h"

#include <cstring>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "platform/bytes.h"
#include "tests/support/simrig.h"

namespace {

// The offset is signed so that -1 can ask for an image without the word.
std::vector<std::uint8_t> WithWordAt(std::size_t length, long at) {
  std::vector<std::uint8_t> image(length, 0x33);
  if (at >= 0) bytes::PutU32le(&image[static_cast<std::size_t>(at)], kIdEntryWord);
  return image;
}

// The filler repeats the marker's first letter, so a search that stops at the first S would miss
// the marker or report the wrong place.
std::vector<std::uint8_t> WithStartAt(std::size_t length, long at) {
  std::vector<std::uint8_t> image(length, 'S');
  if (at >= 0) std::memcpy(&image[static_cast<std::size_t>(at)], "START", 5);
  return image;
}

// 0xC0 is 192, the start address used for a file that holds only the configuration.
const std::string kQuestion = Box("Start writing EEPROM config at address 0xC0!", "", MessageKind::Question);

// A file with the ID entry word carries its own script and goes to 0 without a look at the chip.
// Otherwise the chip must already have a script: its first 100 bytes are searched, so a word at 96
// just fits and one at 100 does not. Only then is the file placed at 192, with a question to
// follow.
TEST(ChooseImageStart, Class0) {
  struct Case {
    const char* name;
    long fileWord;  // offset of the word in the file, -1: none
    long chipWord;  // offset of the word in the chip, -1: none
    bool failChipRead;
    Outcome outcome;
    ImagePlacement placement;
    std::vector<std::string> messages;
    bool chipRead;
  };
  const Case cases[] = {
      {"file carries a script (word at 4)", 4, -1, false, Outcome::Succeeded, {0, false}, {}, false},
      {"config only, chip has a script", -1, 96, false, Outcome::Succeeded, {192, true}, {}, true},
      {"config only, chip word beyond its first 100 bytes",
       -1,
       100,
       false,
       Outcome::Failed,
       {},
       {ErrorBox("No valid boot script found on chip and file\nDownload canceled!")},
       true},
      {"config only, chip read fails",
       -1,
       0,
       true,
       Outcome::Failed,
       {},
       {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed"), ErrorBox("Could not read EEPROM!")},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5208");
    // A zeroed chip holds no ID entry word, so the row's own offset alone decides whether a script
    // is found.
    std::fill(rig.Eeprom().begin(), rig.Eeprom().end(), 0);
    if (c.chipWord >= 0) bytes::PutU32le(&rig.Eeprom()[static_cast<std::size_t>(c.chipWord)], kIdEntryWord);
    if (c.failChipRead) rig.Faults().failKinds = {sim::RequestKind::BoardRead};
    const std::vector<std::uint8_t> file = WithWordAt(300, c.fileWord);
    // The odd start value shows up if a successful call leaves the placement unset.
    ImagePlacement placement{0xDEAD, false};

    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 300, &placement), c.outcome);
    if (c.outcome == Outcome::Succeeded) {
      EXPECT_EQ(placement.start, c.placement.start);
      EXPECT_EQ(placement.askConfigRegion, c.placement.askConfigRegion);
    }
    EXPECT_EQ(rig.Messages(), c.messages);
    const std::vector<sim::LogEntry> reads = rig.RequestsOf(sim::RequestKind::BoardRead);
    EXPECT_EQ(!reads.empty(), c.chipRead);
    // This device reads one byte per request, so the number of requests is the number of chip
    // bytes searched.
    if (c.chipRead && !c.failChipRead) {
      EXPECT_EQ(reads.size(), 100u);
    }
    EXPECT_TRUE(rig.RequestsOf(sim::RequestKind::BoardWrite).empty());
  }
}

// Choosing a start and asking about it are separate steps, and the flag in the placement links
// them. The last row has a Cancel ready but does not ask, and it must succeed without showing a
// box.
TEST(ConfirmImageStart, OnlyTheConfigurationRegionIsAskedAbout) {
  struct Case {
    bool ask;
    Reply answer;
    Outcome outcome;
  };
  for (const Case& c : {Case{true, Reply::Ok, Outcome::Succeeded}, Case{true, Reply::Cancel, Outcome::Cancelled},
                        Case{false, Reply::Cancel, Outcome::Succeeded}}) {
    Rig rig("5208");
    rig.feedback.answer = [&](const MessageRecord&) { return c.answer; };
    EXPECT_EQ(ConfirmImageStart(rig.feedback, {192, c.ask}), c.outcome);
    EXPECT_EQ(rig.Messages(), c.ask ? Boxes({kQuestion}) : Boxes({}));
  }
}

TEST(ChooseImageStart, Class1) {
  struct Case {
    // The marker's position tells the kind of file. At 0 the file is a bare START block and goes
    // to where the chip's own block lies; from 1 to 250 it is a whole image and goes to 0. At 251
    // or with no marker it is refused.
    long at;
    // Only a bare block needs the chip's position, so an unknown position or a missing header
    // stops a file with its marker at 0 but not one with it at 1.
    int startOffset;
    bool writes;
    std::uint32_t start;
    std::string refusal;
  };
  const std::string notBsl = Box("This is not a valid BSL file, flashing canceled!", "Error", MessageKind::Error);
  const std::string unknown =
      Box("The position of the chip's START block is not known: read the IDs first, flashing canceled!", "Error",
          MessageKind::Error);
  const std::string noHeader = Box(kStartBlockNoHeaderText, "Error", MessageKind::Error);
  for (const Case& c : {Case{0, 77, true, 77, ""}, Case{1, 77, true, 0, ""}, Case{250, 77, true, 0, ""},
                        Case{251, 77, false, 0, notBsl}, Case{-1, 77, false, 0, notBsl},
                        Case{0, kStartBlockUnknown, false, 0, unknown}, Case{1, kStartBlockUnknown, true, 0, ""},
                        Case{0, kStartBlockNoHeader, false, 0, noHeader}, Case{1, kStartBlockNoHeader, true, 0, ""}}) {
    SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.startOffset));
    Rig rig("5231");
    rig.settings.ids.startOffset = c.startOffset;
    const std::vector<std::uint8_t> file = WithStartAt(400, c.at);
    // The flag starts out true so that the check below proves it was cleared, not merely left
    // alone.
    ImagePlacement placement{0xDEAD, true};
    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 400, &placement) == Outcome::Succeeded, c.writes);
    if (c.writes) {
      EXPECT_EQ(placement.start, c.start);
      EXPECT_FALSE(placement.askConfigRegion);
      EXPECT_TRUE(rig.feedback.messages.empty());
    } else {
      EXPECT_EQ(rig.Messages(), Boxes({c.refusal}));
    }
    // The position comes from the stored settings, not from the chip, which is why the IDs have to
    // be read beforehand.
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

// Classes without a rule of their own ignore what the file holds: ten zero bytes contain neither
// an ID entry word nor a marker and are still accepted.
TEST(ChooseImageStart, OtherClassesWriteFromZero) {
  for (int chipClass : {kChipClassCorvel, kNoChipClass, 7}) {
    SCOPED_TRACE(chipClass);
    Rig rig("4146");
    rig.settings.chipClass = chipClass;
    const std::vector<std::uint8_t> file(10, 0);
    ImagePlacement placement{0xDEAD, true};
    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 10, &placement), Outcome::Succeeded);
    EXPECT_EQ(placement.start, 0u);
    EXPECT_FALSE(placement.askConfigRegion);
    EXPECT_TRUE(rig.feedback.messages.empty());
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

}  // namespace
