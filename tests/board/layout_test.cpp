// SPDX-License-Identifier: MIT
#include <array>
#include <cstring>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/startblockreader.h"
#include "driver/registeraccess.h"
#include "platform/bytes.h"
#include "tests/support/simrig.h"

namespace {

// One boot script entry takes eight bytes: the 32-bit kind at `offset` and the 32-bit value four
// bytes later. The largest offset that fits a 256-byte script is therefore 248.
struct Entry {
  std::size_t offset;
  std::uint32_t kind;
  std::uint32_t value;
};

std::array<std::uint8_t, 256> Script(std::initializer_list<Entry> entries) {
  std::array<std::uint8_t, 256> image{};
  image.fill(0x11);  // filler entries of kind 0x11111111
  for (const Entry& e : entries) {
    bytes::PutU32le(&image[e.offset], e.kind);
    bytes::PutU32le(&image[e.offset + 4], e.value);
  }
  return image;
}

// The walk takes turns: it looks for an ID entry, then for an end entry, then for an ID entry
// again. An ID entry met while it looks for the end is passed over, so IDs at 0 and 8 with an end
// at 16 give the first one. With the end at 8 and another ID at 16, the later one replaces the
// first, and `valid` stays set from the first pair.
TEST(BootScript, Walk) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 256> image;
    bool found, valid;
    std::uint16_t vendor, board;
    // This is the entry's offset plus 4, where the IDs themselves lie. A real position is thus at
    // least 4, and 0 can stand for no entry.
    std::uint8_t position;
  };
  const Case cases[] = {
      {"ID entry at 64, end after it", Script({{64, kIdEntryWord, 0xFEDCABCD}, {96, 6, 0}}), true, true, 0xABCD, 0xFEDC,
       68},
      {"ID entry without an end entry", Script({{64, kIdEntryWord, 0x22221111}}), true, false, 0x1111, 0x2222, 68},
      {"end entry only before the ID entry", Script({{8, 6, 0}, {16, kIdEntryWord, 0x00020001}}), true, false, 1, 2,
       20},
      {"only ID entry at 248", Script({{248, kIdEntryWord, 0x00040003}}), true, false, 3, 4, 252},
      {"ID entry met after the end entry counts last",
       Script({{0, kIdEntryWord, 0x00020001}, {8, 6, 0}, {16, kIdEntryWord, 0x00040003}}), true, true, 3, 4, 20},
      {"ID entry skipped while looking for the end",
       Script({{0, kIdEntryWord, 0x00020001}, {8, kIdEntryWord, 0x00040003}, {16, 6, 0}}), true, true, 1, 2, 4},
      {"no ID entry", Script({{0, 6, 0}}), false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BootScriptIds ids = WalkBootScript(c.image.data());
    EXPECT_EQ(ids.found, c.found);
    EXPECT_EQ(ids.valid, c.valid);
    EXPECT_EQ(ids.vendorId, c.vendor);
    EXPECT_EQ(ids.boardId, c.board);
    EXPECT_EQ(ids.idPosition, c.position);
  }
}

// The word counts only at a multiple of four and only when all its four bytes lie within the given
// length: at 100 it is found with length 104 but not with 103.
TEST(BootScript, IdEntryWordAtAlignedOffsets) {
  struct Case {
    std::size_t at;
    std::size_t length;
    bool found;
  };
  const Case cases[] = {{0, 100, true},   {4, 100, true},   {96, 100, true},  {2, 100, false},
                        {97, 101, false}, {100, 104, true}, {100, 103, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Four spare bytes let the word at 100 be stored whole even when the length passed is 103, so
    // the row checks the length limit and not the end of the buffer.
    std::vector<std::uint8_t> image(c.length + 4, 0);
    bytes::PutU32le(&image[c.at], kIdEntryWord);
    EXPECT_EQ(HasIdEntryWord(image.data(), c.length), c.found);
  }
}

TEST(BslImage, ChecksumCoversTheWordsFrom8To32) {
  std::array<std::uint8_t, 48> head{};
  const std::uint8_t ids[] = {0xCD, 0xAB, 0xDC, 0xFE};
  std::memcpy(&head[12], ids, 4);
  head[0] = head[1] = head[40] = 0x77;  // outside the sum
  StoreBslHeaderChecksum(head.data());
  // With the other summed words at zero, the checksum equals the ID word, so its stored bytes
  // match the IDs one for one.
  EXPECT_TRUE(std::equal(ids, ids + 4, &head[36]));

  // Offsets 8 and 32 are the first and last words of the sum. Setting both shows that each end is
  // included: 0xFFFFFFFF + 2 leaves 1 after the wrap, on top of the ID word.
  bytes::PutU32le(&head[8], 0xFFFFFFFF);
  bytes::PutU32le(&head[32], 2);
  EXPECT_EQ(BslHeaderChecksum(head.data()), 0xFEDCABCDu + 1);  // wraps at 2^32
}

TEST(BslImage, StartMarkerPositions) {
  struct Case {
    std::size_t at;
    bool found;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{250, true}, Case{251, false}}) {
    SCOPED_TRACE(c.at);
    // Filling with the marker's first letter makes every offset look like a possible beginning, so
    // the search must recover from a partial match right before the real marker.
    std::vector<std::uint8_t> image(300, 'S');
    std::memcpy(&image[c.at], "START", 5);
    std::uint8_t position = 0xEE;
    EXPECT_EQ(FindStartMarker(image.data(), image.size(), &position), c.found);
    if (c.found) {
      EXPECT_EQ(position, c.at);
    }
  }
  std::uint8_t position = 0;
  // Four bytes cannot hold the five-letter marker, so a short image has to give a plain false.
  EXPECT_FALSE(FindStartMarker(reinterpret_cast<const std::uint8_t*>("STAR"), 4, &position));
}

// A START block written into the chip at `p`: header length, flags, data
// length and the data sum, as the chip would hold them.
struct Block {
  // The defaults describe a block that passes every check. A row changes only the field whose
  // check it is after.
  std::size_t p;
  std::uint16_t headerLength = 8;
  std::uint8_t flags = 0;
  std::uint16_t dataLength = 20;
  int sumDelta = 0;  // added to the correct sum
};

void PutBlock(std::vector<std::uint8_t>& eeprom, const Block& b) {
  std::memcpy(&eeprom[b.p], "START", 5);
  bytes::PutU16le(&eeprom[b.p + 5], b.headerLength);
  eeprom[b.p + 7] = b.flags;
  bytes::PutU16le(&eeprom[b.p + 9], b.dataLength);
  // The data of a block at 243..250 are read from p + 13 - 256.
  const std::size_t data = (b.p + 13) % 256;
  std::uint8_t sum = 0;
  // The sum is taken over whatever the chip already holds in the data range and is cut to one
  // byte. The contents must therefore be in place before this runs.
  for (std::size_t i = 0; i < b.dataLength; ++i) sum = static_cast<std::uint8_t>(sum + eeprom[data + i]);
  eeprom[b.p + 12] = static_cast<std::uint8_t>(sum + b.sumDelta);
}

TEST(StartBlockReader, ChecksTheChipsBlock) {
  struct Case {
    const char* name;
    Block block;
    // 0 stands for a valid block, 17 for a wrong sum and 9 for the flags. A bad header length, an
    // empty data range and a marker that is not found share 80.
    int status;
  };
  const Case cases[] = {
      {"valid at 64", {64}, 0},
      {"valid at 0", {0}, 0},
      {"valid at 243, data from 0", {243}, 0},
      {"valid at 250, data from 7", {250}, 0},
      {"bad sum", {64, 8, 0, 20, 1}, 17},
      {"flags 1", {64, 8, 1}, 9},
      {"header length 7", {64, 7}, 80},
      {"data length 0", {64, 8, 0, 0}, 80},
      {"marker at 251 is not seen", {251}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5231");
    std::fill(rig.Eeprom().begin(), rig.Eeprom().begin() + 256, 0x00);
    // Uneven contents make the sum depend on where the data start, so reading the wrong range
    // would show up. The values are multiples of three, which keeps the letter S, 83, out and
    // leaves the marker written below as the only one.
    for (std::size_t i = 0; i < 256; ++i)
      if (i % 3 == 0) rig.Eeprom()[i] = static_cast<std::uint8_t>(i);
    PutBlock(rig.Eeprom(), c.block);
    CI2CRegisterAccess access(rig.Link(), 1);

    const StartBlockReader reader(access);

    EXPECT_EQ(reader.Status(), c.status);
    if (c.status == 0) {
      EXPECT_EQ(reader.MarkerPosition(), c.block.p);
    }
  }
}

TEST(StartBlockReader, FailedReadsGive17) {
  // 1: the head, 2: the block header, 3: the data (each read is an
  // enumeration and its chunks).
  for (std::size_t failRequest : {2u, 5u, 7u}) {
    SCOPED_TRACE(failRequest);
    Rig rig("5231");
    PutBlock(rig.Eeprom(), {64});
    // The 256-byte head takes requests 1 to 3, an enumeration and chunks of 241 and 15 bytes. The
    // header follows with 4 and 5 and the data with 6 and 7, so each number hits the first chunk
    // of its read.
    rig.bench.FailRequestNumber(failRequest);
    CI2CRegisterAccess access(rig.Link(), 1);
    const StartBlockReader reader(access);
    // A failed read shares its status with a wrong sum; only the message tells the two apart.
    EXPECT_EQ(reader.Status(), 17);
    EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed")}));
  }
}

}  // namespace
