#include "board/programrules.h"

#include <cstring>

#include "board/bootscript.h"
#include "platform/bytes.h"
#include "tests/support/simrig.h"

namespace {

std::vector<std::uint8_t> WithWordAt(std::size_t length, long at) {
  std::vector<std::uint8_t> image(length, 0x33);
  if (at >= 0) bytes::PutU32le(&image[static_cast<std::size_t>(at)], kIdEntryWord);
  return image;
}

std::vector<std::uint8_t> WithStartAt(std::size_t length, long at) {
  std::vector<std::uint8_t> image(length, 'S');
  if (at >= 0) std::memcpy(&image[static_cast<std::size_t>(at)], "START", 5);
  return image;
}

const std::string kQuestion = Box("Start writing EEPROM config at address 0xC0!", "", 17);

TEST(ChooseImageStart, Class0) {
  struct Case {
    const char* name;
    long fileWord;  // offset of the word in the file, -1: none
    long chipWord;  // offset of the word in the chip, -1: none
    bool failChipRead;
    int answer;
    Outcome outcome;
    std::uint32_t start;
    std::vector<std::string> messages;
    bool chipRead;
  };
  const Case cases[] = {
      {"file carries a script (word at 4)", 4, -1, false, ui::IDOK, Outcome::Succeeded, 0, {}, false},
      {"config only, chip has a script, OK", -1, 96, false, ui::IDOK, Outcome::Succeeded, 192, {kQuestion}, true},
      {"config only, chip has a script, Cancel", -1, 0, false, ui::IDCANCEL, Outcome::Cancelled, 0, {kQuestion}, true},
      {"config only, chip word beyond its first 100 bytes", -1, 100, false, ui::IDOK, Outcome::Failed, 0,
       {ErrorBox("No valid boot script found on chip and file\nDownload canceled!")}, true},
      {"config only, chip read fails", -1, 0, true, ui::IDOK, Outcome::Failed, 0,
       {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed"), ErrorBox("Could not read EEPROM!")},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5208");
    std::fill(rig.Eeprom().begin(), rig.Eeprom().end(), 0);
    if (c.chipWord >= 0) bytes::PutU32le(&rig.Eeprom()[static_cast<std::size_t>(c.chipWord)], kIdEntryWord);
    if (c.failChipRead) rig.Faults().failKinds = {sim::RequestKind::BoardRead};
    rig.feedback.answer = [&](const MessageRecord&) { return c.answer; };
    const std::vector<std::uint8_t> file = WithWordAt(300, c.fileWord);
    std::uint32_t start = 0xDEAD;

    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 300, &start), c.outcome);
    if (c.outcome == Outcome::Succeeded) {
      EXPECT_EQ(start, c.start);
    }
    EXPECT_EQ(rig.Messages(), c.messages);
    const std::vector<sim::LogEntry> reads = rig.RequestsOf(sim::RequestKind::BoardRead);
    EXPECT_EQ(!reads.empty(), c.chipRead);
    if (c.chipRead && !c.failChipRead) {
      EXPECT_EQ(reads.size(), 100u);
    }
    EXPECT_TRUE(rig.RequestsOf(sim::RequestKind::BoardWrite).empty());
  }
}

TEST(ChooseImageStart, Class1) {
  struct Case {
    long at;
    bool writes;
    std::uint32_t start;
  };
  for (const Case& c : {Case{0, true, 77}, Case{1, true, 0}, Case{250, true, 0}, Case{251, false, 0},
                        Case{-1, false, 0}}) {
    SCOPED_TRACE(c.at);
    Rig rig("5231");
    rig.settings.ids.startOffset = 77;
    const std::vector<std::uint8_t> file = WithStartAt(400, c.at);
    std::uint32_t start = 0xDEAD;
    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 400, &start) == Outcome::Succeeded, c.writes);
    if (c.writes) {
      EXPECT_EQ(start, c.start);
      EXPECT_TRUE(rig.feedback.messages.empty());
    } else {
      EXPECT_EQ(rig.Messages(), Boxes({Box("This is not a valid BSL file, flashing canceled!", "Error", 16)}));
    }
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

TEST(ChooseImageStart, OtherClassesWriteFromZero) {
  for (int chipClass : {kChipClassCorvel, kNoChipClass, 7}) {
    SCOPED_TRACE(chipClass);
    Rig rig("4146");
    rig.settings.chipClass = chipClass;
    const std::vector<std::uint8_t> file(10, 0);
    std::uint32_t start = 0xDEAD;
    EXPECT_EQ(ChooseImageStart(rig.Board(), file.data(), 10, &start), Outcome::Succeeded);
    EXPECT_EQ(start, 0u);
    EXPECT_TRUE(rig.feedback.messages.empty());
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

}  // namespace
