// SPDX-License-Identifier: MIT
#include "board/erase.h"

#include <algorithm>

#include "tests/support/simrig.h"

namespace {

using sim::RequestKind;

// Gives the start address of each logged board write in the order sent. It needs the log to be
// recording.
std::vector<std::uint32_t> WriteAddresses(Rig& rig) {
  std::vector<std::uint32_t> addresses;
  for (const sim::LogEntry& e : rig.RequestsOf(RequestKind::BoardWrite)) addresses.push_back(e.addressValue);
  return addresses;
}

// The erase starts at 65535 and writes whole chunks of 241 bytes until the size is covered. 1024
// bytes take five chunks, 1205 bytes in all, and 256 bytes take two, 482 in all.
TEST(EraseBoardEEPROM, FillsFrom65535OverTheSize) {
  struct Case {
    int size;
    std::vector<std::uint32_t> writes;
  };
  const Case cases[] = {
      {1024, {65535, 65776, 66017, 66258, 66499}},
      {256, {65535, 65776}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The chip must reach past the last chunk: 65535 + 1205 = 66740 is the first byte behind the
    // larger erase, and it is inspected below.
    Rig rig("5231", 70000);
    rig.settings.eepromSize = c.size;
    EraseBoardEEPROM(rig.Board());

    EXPECT_EQ(WriteAddresses(rig), c.writes);
    const std::size_t end = 65535 + 241 * c.writes.size();
    EXPECT_TRUE(std::all_of(rig.Eeprom().begin() + 65535, rig.Eeprom().begin() + end,
                            [](std::uint8_t b) { return b == 0xFF; }));
    // The bytes directly before and after the erased range must still hold the rig's pattern,
    // which pins both ends of the range exactly.
    EXPECT_EQ(rig.Eeprom()[65534], Rig::Pattern(65534));
    EXPECT_EQ(rig.Eeprom()[end], Rig::Pattern(end));
    EXPECT_EQ(rig.Messages(),
              Boxes({Box("Finished erasing EEPROM (Size " + std::to_string(c.size) + ")!", "", MessageKind::Warning)}));
    EXPECT_TRUE(rig.feedback.statusHistory.empty());
    // The transfer buttons are switched off for the duration of the erase and on again at its end,
    // once each.
    EXPECT_EQ(rig.feedback.transferButtonHistory, (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.feedback.progressUpper, c.size);
    EXPECT_EQ(rig.feedback.progressHistory.front(), 0);
    // The erased bytes, past the size by the last chunk's rest.
    EXPECT_EQ(rig.feedback.progressHistory.back(), static_cast<int>(241 * c.writes.size()));
  }
}

// From 65535, 17131 chunks of 241 bytes end at exactly 4194106. One more would end at 4194347,
// past 4194304, so it is refused and the erase reports failure. The size in the closing message is
// the address reached, not the configured size.
TEST(EraseBoardEEPROM, FourMebibytesEndAtTheLimit) {
  Rig rig("5231", 4194304);
  rig.settings.eepromSize = 4194304;
  // The run makes more than seventeen thousand requests, and nothing below looks at them one by
  // one.
  rig.bench.GetLog().SetRecording(false);
  EraseBoardEEPROM(rig.Board());
  EXPECT_EQ(rig.Messages(), Boxes({Box("Writting more than 4MB is not suported", "Error", MessageKind::Error),
                                   Box("Erasing EEPROM failed! (Size 4194106)!", "", MessageKind::Warning)}));
  EXPECT_EQ(rig.feedback.statusHistory, std::vector<std::string>{"Erasing EEPROM failed!"});
  // Address 4194105 is the last byte of the last chunk that was accepted. Everything written
  // before the refusal stays erased.
  EXPECT_EQ(rig.Eeprom()[4194105], 0xFF);
  EXPECT_EQ(rig.Eeprom()[4194106], Rig::Pattern(4194106));
  EXPECT_EQ(rig.feedback.transferButtonHistory, (std::vector<bool>{false, true}));
}

TEST(EraseBoardEEPROM, FirstWriteFailing) {
  struct Case {
    const char* name;
    const char* deviceId;
    std::string primitiveMessage;
  };
  const Case cases[] = {
      {"request fails", "5231", ErrorBox("WriteEEPROM failed (0)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId, 70000);
    // Request 1 is the enumeration and request 2 the first chunk, so the erase stops while still
    // at address 65535, the number its message then shows.
    rig.bench.FailRequestNumber(2);
    const std::vector<std::uint8_t> before = rig.Eeprom();
    EraseBoardEEPROM(rig.Board());
    EXPECT_EQ(rig.Messages(),
              Boxes({c.primitiveMessage, Box("Erasing EEPROM failed! (Size 65535)!", "", MessageKind::Warning)}));
    EXPECT_EQ(rig.feedback.statusHistory, std::vector<std::string>{"Erasing EEPROM failed!"});
    EXPECT_TRUE(rig.Eeprom() == before);
    // The buttons must come back after a failure as well, or the user could start no further
    // transfer.
    EXPECT_EQ(rig.feedback.transferButtonHistory, (std::vector<bool>{false, true}));
  }
}

// 2-byte addresses cannot reach 65,535 + 240: refused up front, not wrapped
// onto address 0 and not failed at the first chunk.
TEST(EraseBoardEEPROM, BoardsWhoseAddressesEndAt0xFFFFAreRefused) {
  struct Case {
    const char* deviceId;
    bool i2c;
    int size;
    // The last address the board can take: two address bytes end at 0xFFFF, while I2C with a size
    // of 256 uses one byte and ends at 0xFF.
    const char* end;
  };
  for (const Case& c :
       {Case{"5227", false, 1024, "0xFFFF"}, Case{"5231", true, 1024, "0xFFFF"}, Case{"5231", true, 256, "0xFF"}}) {
    SCOPED_TRACE(std::string(c.deviceId) + (c.i2c ? " I2C " : " ") + std::to_string(c.size));
    Rig rig(c.deviceId, 70000);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;
    const std::vector<std::uint8_t> before = rig.Eeprom();
    EXPECT_FALSE(EraseBoardEEPROM(rig.Board()));
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_TRUE(rig.Eeprom() == before);
    EXPECT_EQ(rig.Messages(), Boxes({Box(std::string("Erasing EEPROM failed! The erase writes from address 65535 "
                                                     "upward, and this board's addresses end at ") +
                                             c.end + "!",
                                         "", MessageKind::Warning)}));
    EXPECT_EQ(rig.feedback.statusHistory, std::vector<std::string>{"Erasing EEPROM failed!"});
    // The refusal comes before the buttons are switched off, so there is no change to undo and the
    // history stays empty.
    EXPECT_TRUE(rig.feedback.transferButtonHistory.empty());
  }
}

// A size of zero is turned down with a single error box, before any request and before the buttons
// change, unlike a failure in the middle of an erase.
TEST(EraseBoardEEPROM, SizeOfZeroTouchesNothing) {
  Rig rig("5231");
  rig.settings.eepromSize = 0;
  EraseBoardEEPROM(rig.Board());
  EXPECT_EQ(rig.RequestCount(), 0u);
  ASSERT_EQ(rig.feedback.messages.size(), 1u);
  EXPECT_EQ(rig.feedback.messages[0].kind, MessageKind::Error);
  EXPECT_TRUE(rig.feedback.transferButtonHistory.empty());
}

}  // namespace
