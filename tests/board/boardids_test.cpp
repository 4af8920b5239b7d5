// SPDX-License-Identifier: MIT
#include "board/boardids.h"

#include <cstring>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "platform/bytes.h"
#include "tests/support/simrig.h"

namespace {

using sim::RequestKind;

// Class 0: an ID entry at 64 (vendor 0x1234, board 0x5678), with or without
// its end entry.
void PutBootScript(std::vector<std::uint8_t>& eeprom, bool withEnd) {
  // Filler of 0x11 keeps an ID or end word from turning up by chance in the first 256 bytes, so
  // the two entries written below are the only ones the read can meet.
  std::fill(eeprom.begin(), eeprom.begin() + 256, 0x11);
  bytes::PutU32le(&eeprom[64], kIdEntryWord);
  // The vendor is the low half of the value and the board the high half, so the chip holds 34 12
  // 78 56. The value sits four bytes behind its entry word, which is why a read reports 68 and not
  // 64.
  bytes::PutU32le(&eeprom[68], 0x56781234);
  if (withEnd) bytes::PutU32le(&eeprom[72], kEndEntryWord);
}

// Class 1: signature, IDs 0x1234 / 0x5678, and a START block at `p` whose
// sum is right or not.
void PutBslImage(std::vector<std::uint8_t>& eeprom, std::size_t p, bool goodSum) {
  // The zero fill also supplies the fields that are not set below, among them the flags byte at p
  // + 7, which has to be 0 for the block to count as valid.
  std::fill(eeprom.begin(), eeprom.begin() + 256, 0x00);
  std::memcpy(&eeprom[1], "MMH", 3);
  bytes::PutU16le(&eeprom[12], 0x1234);
  bytes::PutU16le(&eeprom[14], 0x5678);
  std::memcpy(&eeprom[p], "START", 5);
  // The header length of 8 covers p + 5 to p + 12, so the data begin at p + 13, behind the five
  // marker bytes and these eight.
  bytes::PutU16le(&eeprom[p + 5], 8);
  bytes::PutU16le(&eeprom[p + 9], 4);
  const std::uint8_t data[] = {1, 2, 3, 4};
  std::memcpy(&eeprom[p + 13], data, 4);
  // The data add up to 1 + 2 + 3 + 4 = 10. Storing 11 damages nothing but the sum, so the marker
  // is still found and the block fails only at its last check.
  eeprom[p + 12] = goodSum ? 10 : 11;
}

// Each row builds one chip image, seeds the stored offsets with recognisable values and compares
// the whole readout. A field that a chip class does not determine must come back with its seed,
// while a field it does determine must lose it.
TEST(ReadBoardIds, ByChipClass) {
  struct Case {
    const char* name;
    const char* deviceId;
    int image;  // 0 script with end, 1 script without end, 2 BSL good, 3 BSL bad sum, 4 plain, 5 erased
    std::string vendor, board;
    // This is compared with `located`, which asks for more than readable IDs: class 0 without an
    // end entry still returns 1234 and 5678 but does not count as located.
    bool writeEnabled;
    // For class 0 this is the position of the ID value, 64 + 4 = 68, or 0 when there is no entry.
    // Classes 1 and 2 leave the seeded 44 alone.
    std::uint8_t idOffset;
    // Only class 1 sets this. A valid block gives its real position, 80, and a damaged one gives
    // 64; the other classes keep the seeded -1.
    int startOffset;
    std::vector<std::string> messages;
    // The upper bound shows how much is read for the IDs: 256 bytes for classes 0 and 1, but only
    // the four ID bytes for class 2.
    int progressUpper;
  };
  const std::string notFound = ErrorBox("Device ID not found, update Boot Script!");
  const Case cases[] = {
      {"class 0, valid script", "5208", 0, "1234", "5678", true, 68, -1, {}, 256},
      {"class 0, no end entry", "5208", 1, "1234", "5678", false, 68, -1, {notFound}, 256},
      // An offset left by an earlier read is dropped with the ID entry.
      {"class 0, no ID entry", "5208", 5, "", "", false, 0, -1, {notFound}, 256},
      {"class 1, valid START block at 80", "5231", 2, "1234", "5678", true, 44, 80, {}, 256},
      {"class 1, damaged START block", "5231", 3, "1234", "5678", true, 44, 64, {}, 256},
      {"class 2", "4146", 4, "0201", "0403", true, 44, -1, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    if (c.image <= 1) PutBootScript(rig.Eeprom(), c.image == 0);
    if (c.image == 2 || c.image == 3) PutBslImage(rig.Eeprom(), 80, c.image == 2);
    if (c.image == 4) {
      // Class 2 keeps its IDs in the first four bytes, low byte first, so 01 02 03 04 reads as
      // vendor 0201 and board 0403.
      const std::uint8_t ids[] = {0x01, 0x02, 0x03, 0x04};
      std::memcpy(rig.Eeprom().data(), ids, 4);
    }
    if (c.image == 5) std::fill(rig.Eeprom().begin(), rig.Eeprom().end(), 0xFF);
    // Neither seed is a position that these images would produce, so a value carried over from
    // before the read can be told from one the read has set.
    rig.settings.ids.startOffset = -1;
    rig.settings.ids.idRecordOffset = 44;

    const IdReadout r = ReadBoardIds(rig.Board());

    // `read` says that the chip could be read, not that IDs were found: it holds for the erased
    // chip too, where both ID strings are empty.
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.vendor, c.vendor);
    EXPECT_EQ(r.board, c.board);
    EXPECT_EQ(r.located, c.writeEnabled);
    EXPECT_EQ(r.ids.idRecordOffset, c.idOffset);
    EXPECT_EQ(r.ids.startOffset, c.startOffset);
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.feedback.progressUpper, c.progressUpper);
  }
}

// A read that fails must not touch the stored START position, so 99 survives for classes 0 and 2.
// Class 1 without its signature is different: the bytes did arrive and show that the old position
// no longer applies, so it is replaced by kStartBlockNoHeader.
TEST(ReadBoardIds, FieldsKeptWhenTheIdsCannotBeRead) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool failRead;
    std::vector<std::string> messages;
    int startOffset;  // after the read
  };
  const Case cases[] = {
      // A chip without its header has no known START block any more.
      {"class 1 without signature", "5231", false, {ErrorBox("Invalid Boot BSL data")}, kStartBlockNoHeader},
      {"class 0 read fails", "5208", true, {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed")}, 99},
      {"class 2 read fails", "4146", true, {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed")}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    // Only the data reads fail here. The enumeration before them still passes, which is why the
    // expected text is the one for the access-read.
    if (c.failRead) rig.Faults().failKinds = {RequestKind::BoardRead};
    rig.settings.ids.startOffset = 99;
    const IdReadout r = ReadBoardIds(rig.Board());
    EXPECT_FALSE(r.read);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.ids.startOffset, c.startOffset);
    EXPECT_EQ(rig.Messages(), c.messages);
  }
}

// The IDs were read, but where the chip's START block lies is not known:
// neither an earlier read's position nor 64 may be used.
TEST(ReadBoardIds, AFailedStartBlockReadLeavesItsPositionUnknown) {
  // Each read of the block: the scan, its header, its data.
  for (const std::size_t failRequest : {std::size_t{5}, std::size_t{8}, std::size_t{10}}) {
    SCOPED_TRACE(failRequest);
    Rig rig("5231");
    PutBslImage(rig.Eeprom(), 80, true);
    rig.settings.ids.startOffset = 99;
    // This chip reads up to 241 bytes per request, and each read starts with an enumeration. The
    // 256 bytes for the IDs take requests 1 to 3, the scan for the marker 4 to 6, the block header
    // 7 and 8, and the data 9 and 10. Requests 5, 8 and 10 are therefore the first data request of
    // each later read.
    rig.bench.FailRequestNumber(failRequest);
    const IdReadout r = ReadBoardIds(rig.Board());
    EXPECT_EQ(r.vendor, "1234");
    EXPECT_TRUE(r.Located()) << "the IDs stay writable";
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.ids.startOffset, kStartBlockUnknown);
    ASSERT_EQ(rig.Messages().size(), 1u);
    EXPECT_NE(rig.Messages()[0].find("failed"), std::string::npos) << rig.Messages()[0];
  }
}

TEST(ReadBoardIds, UnknownChipClass) {
  Rig rig("4146");
  // The rig sets up a known device, so the class is overwritten afterwards. Without a class there
  // is no rule for where the IDs lie, and the call ends without a single request.
  rig.settings.chipClass = kNoChipClass;
  const IdReadout r = ReadBoardIds(rig.Board());
  EXPECT_EQ(rig.Messages(),
            Boxes({ErrorBox("Unknown device ID!"), ErrorBox("Device ID not found, update Boot Script!")}));
  // `read` stays true although nothing was sent, since no request failed; `located` is what tells
  // the caller that there is no place to write to.
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.vendor, "");
  EXPECT_EQ(r.board, "");
  EXPECT_FALSE(r.located);
  EXPECT_EQ(rig.RequestCount(), 0u);
}

// The IDs go out low byte first, vendor before board, so "ABCD" and "FEDC" become CD AB DC FE.
// Both parts compare the entire EEPROM with an expected copy, so a stray write anywhere makes them
// fail.
TEST(WriteBoardIds, WorkedExample) {
  const std::vector<std::uint8_t> ids = {0xCD, 0xAB, 0xDC, 0xFE};
  {
    SCOPED_TRACE("class 0: at the ID position");
    Rig rig("5208");
    PutBootScript(rig.Eeprom(), true);
    const std::vector<std::uint8_t> before = rig.Eeprom();
    // A class 0 write does not search for the entry itself. It relies on the position that an
    // earlier read stored in the settings.
    rig.settings.ids.idRecordOffset = 68;
    WriteBoardIds(rig.Board(), "ABCD", "FEDC");
    std::vector<std::uint8_t> expected = before;
    std::copy(ids.begin(), ids.end(), expected.begin() + 68);
    EXPECT_TRUE(rig.Eeprom() == expected);
    EXPECT_TRUE(rig.feedback.messages.empty());
    EXPECT_EQ(rig.feedback.progressUpper, 4);
  }
  {
    SCOPED_TRACE("class 1: at 12, then the head with its checksum");
    Rig rig("5231");
    PutBslImage(rig.Eeprom(), 80, true);
    // A further nonzero word inside the summed range makes the checksum differ from the bare ID
    // word. The expected sum is 0xFEDCABCD + 0x01000000 = 0xFFDCABCD, stored at 36.
    bytes::PutU32le(&rig.Eeprom()[20], 0x01000000);
    const std::vector<std::uint8_t> before = rig.Eeprom();
    WriteBoardIds(rig.Board(), "ABCD", "FEDC");
    std::vector<std::uint8_t> expected = before;
    std::copy(ids.begin(), ids.end(), expected.begin() + 12);
    bytes::PutU32le(&expected[36], 0xFEDCABCD + 0x01000000);
    EXPECT_TRUE(rig.Eeprom() == expected);
    EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("Updated device ID!")}));

    // Enumerations are dropped so that the order of the data transfers stands out: write the IDs,
    // read the head back, write the head with its new checksum. The read has to come after the
    // first write, or the sum would be formed over the old IDs.
    const std::vector<sim::LogEntry> transfers = [&] {
      std::vector<sim::LogEntry> t;
      for (const sim::LogEntry& e : rig.Requests())
        if (e.kind != RequestKind::DeviceEnum) t.push_back(e);
      return t;
    }();
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[0].kind, RequestKind::BoardWrite);
    EXPECT_EQ(transfers[0].addressValue, 12u);
    EXPECT_EQ(transfers[0].written, ids);
    EXPECT_EQ(transfers[1].kind, RequestKind::BoardRead);
    EXPECT_EQ(transfers[1].length, 48u);
    EXPECT_EQ(transfers[2].kind, RequestKind::BoardWrite);
    EXPECT_EQ(transfers[2].addressValue, 0u);
    EXPECT_EQ(transfers[2].length, 48u);
  }
}

// An ID is one to four hexadecimal digits in either case, with an optional 0x or 0X that does not
// count as a digit. Short input is extended with leading zeros, so "f" becomes 0x000F and is
// stored as 0F 00. A bare prefix, a blank or a fifth digit is refused.
TEST(WriteBoardIds, OnlyHexadecimalIdsAreWritten) {
  struct Case {
    const char* vendor;
    const char* board;
    std::vector<std::uint8_t> written;  // empty: refused
    std::string message;
  };
  const Case cases[] = {
      {"ABCD", "0x12", {0xCD, 0xAB, 0x12, 0x00}, ""},
      {"f", "0X00fE", {0x0F, 0x00, 0xFE, 0x00}, ""},
      {"XYZ", "1234", {}, "The Vendor ID \"XYZ\" is not valid: type 1 to 4 hexadecimal digits!"},
      {"12345", "1234", {}, "The Vendor ID \"12345\" is not valid: type 1 to 4 hexadecimal digits!"},
      {"1234", "", {}, "The Board ID \"\" is not valid: type 1 to 4 hexadecimal digits!"},
      {"1234", " ab", {}, "The Board ID \" ab\" is not valid: type 1 to 4 hexadecimal digits!"},
      {"1234", "0x", {}, "The Board ID \"0x\" is not valid: type 1 to 4 hexadecimal digits!"},
      {"1234", "12z", {}, "The Board ID \"12z\" is not valid: type 1 to 4 hexadecimal digits!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + ":" + c.board);
    Rig rig("4146");
    const std::vector<std::uint8_t> before = rig.Eeprom();
    EXPECT_EQ(WriteBoardIds(rig.Board(), c.vendor, c.board), c.written.size() != 0);
    if (c.written.empty()) {
      EXPECT_EQ(rig.Messages(), Boxes({ErrorBox(c.message)}));
      // Both strings are checked before the first request, so a bad Board ID cannot leave a new
      // Vendor ID behind on the chip.
      EXPECT_EQ(rig.RequestCount(), 0u);
      EXPECT_TRUE(rig.Eeprom() == before);
    } else {
      EXPECT_TRUE(std::equal(c.written.begin(), c.written.end(), rig.Eeprom().begin()));
      EXPECT_TRUE(rig.feedback.messages.empty());
    }
  }
}

// Updates that cannot reach the IDs say why and write nothing.
TEST(WriteBoardIds, NothingWritten) {
  struct Case {
    const char* name;
    const char* deviceId;
    int chipClass;
    bool i2c;
    bool overridePci;
    // For class 0, 0 means that no ID entry was found, the same value a read leaves behind in that
    // case. It is not taken as an address to write to.
    std::uint8_t idOffset;
    std::string message;
  };
  const std::string protectedSpace = ErrorBox(
      "The device ID lies in the protected PCI configuration space: check \"Override PCI config. space\" "
      "to update it!");
  const Case cases[] = {
      {"class 2 over I2C without override", "4146", kChipClassCorvel, true, false, 0, protectedSpace},
      {"class 1 over I2C without override", "5231", kChipClassDravin5231, true, false, 0, protectedSpace},
      {"class 0 over I2C without override, block across address 16", "5208", kChipClassDravin5208, true, false, 12,
       protectedSpace},
      {"class 0 with no ID entry found", "5208", kChipClassDravin5208, false, true, 0,
       ErrorBox("Could not update device ID: no ID entry was found in the Boot Script!")},
      {"unknown chip class", "4146", kNoChipClass, false, true, 68, ErrorBox("Unknown device ID!")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.chipClass = c.chipClass;
    rig.settings.i2c = c.i2c;
    rig.settings.overridePci = c.overridePci;
    rig.settings.ids.idRecordOffset = c.idOffset;
    const std::vector<std::uint8_t> before = rig.Eeprom();
    WriteBoardIds(rig.Board(), "ABCD", "FEDC");
    EXPECT_EQ(rig.Messages(), Boxes({c.message}));
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_TRUE(rig.Eeprom() == before);
  }
}

// Over I2C the protection is by address: an ID block at 16 or above is
// written without the override.
TEST(WriteBoardIds, OverI2C) {
  struct Case {
    const char* deviceId;
    bool overridePci;
    std::uint8_t idOffset;
    std::uint32_t at;
  };
  // The first row writes inside the protected space and so needs the override. The last one starts
  // at 16, the lowest address that is written without it.
  for (const Case& c : {Case{"4146", true, 0, 0}, Case{"5208", false, 68, 68}, Case{"5208", false, 16, 16}}) {
    SCOPED_TRACE(c.at);
    Rig rig(c.deviceId);
    rig.settings.i2c = true;
    rig.settings.overridePci = c.overridePci;
    rig.settings.eepromSize = 256;
    rig.settings.ids.idRecordOffset = c.idOffset;
    std::vector<std::uint8_t> expected = rig.Eeprom();
    const std::vector<std::uint8_t> ids = {0xCD, 0xAB, 0xDC, 0xFE};
    std::copy(ids.begin(), ids.end(), expected.begin() + c.at);
    EXPECT_TRUE(WriteBoardIds(rig.Board(), "ABCD", "FEDC"));
    EXPECT_TRUE(rig.Eeprom() == expected);
    // Over I2C each ID byte travels in a request of its own, so four bytes make four writes.
    EXPECT_EQ(rig.RequestsOf(RequestKind::I2CWrite).size(), 4u);
    EXPECT_TRUE(rig.feedback.messages.empty());
  }
}

TEST(WriteBoardIds, Failures) {
  struct Case {
    const char* name;
    const char* deviceId;
    // Requests count from 1, and each transfer is an enumeration followed by its data. For class 1
    // that gives 1 and 2 for the ID write, 3 and 4 for the read-back, and 5 and 6 for the head
    // write.
    std::size_t failRequest;
    std::vector<std::string> messages;
    bool idsWritten;
  };
  const std::string couldNot = ErrorBox("Could not update device ID!");
  const Case cases[] = {
      {"class 2 write fails", "4146", 2, {ErrorBox("WriteEEPROM failed (0)"), couldNot}, false},
      {"class 0 write fails", "5208", 1, {ErrorBox("WriteEEPROM: Device Enum-read to driver failed"), couldNot}, false},
      {"class 1 IDs fail", "5231", 2, {ErrorBox("WriteEEPROM failed (0)"), couldNot}, false},
      {"class 1 read-back fails",
       "5231",
       4,
       {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed"), ErrorBox("Could not read board image!")},
       true},
      {"class 1 head write fails", "5231", 6, {ErrorBox("WriteEEPROM failed (0)"), couldNot}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    PutBslImage(rig.Eeprom(), 80, true);
    const std::vector<std::uint8_t> before = rig.Eeprom();
    rig.settings.ids.idRecordOffset = 68;
    rig.bench.FailRequestNumber(c.failRequest);
    WriteBoardIds(rig.Board(), "ABCD", "FEDC");
    EXPECT_EQ(rig.Messages(), c.messages);
    // The checksum is never rewritten after a failure.
    EXPECT_TRUE(std::equal(before.begin() + 36, before.begin() + 40, rig.Eeprom().begin() + 36));
    if (std::string(c.deviceId) == "5231") {
      // The image starts with 0x34 at 12, the low byte of vendor 0x1234, so 0xCD there means that
      // the new IDs had arrived before the failure.
      EXPECT_EQ(rig.Eeprom()[12] == 0xCD, c.idsWritten);
    }
  }
}

}  // namespace
