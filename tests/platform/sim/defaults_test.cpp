// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <numeric>

#include "platform/bytes.h"
#include "simhelpers.h"

namespace {

using bytes::GetU16be;
using bytes::GetU16le;
using bytes::GetU32le;

// Checks the boards that sim::Bench::DefaultBoards() returns, taking their EEPROM images apart by
// offset. The first three image tests each parse one board's image, so the order of the boards
// (5231, 5208, 4146) is part of what is checked. The DSP EEPROM test applies one layout to all the
// boards. The last test opens the default bench and reads its boards through IKsControl requests
// instead of looking at the images directly.
TEST(DefaultBench, ThreeDeviceControlBoardsOfTheThreeClasses) {
  const auto boards = sim::Bench::DefaultBoards();
  ASSERT_EQ(boards.size(), 3u);
  const char* ids[] = {"&dev_5231&", "&dev_5208&", "&dev_4146&"};
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const auto& b = boards[i];
    EXPECT_EQ(b.category, CLSID_DeviceControlCategory);
    EXPECT_NE(b.devicePath.find(ids[i]), std::string::npos) << b.devicePath;
    // Searching from position 0 only makes this a prefix test: the result is 0 when the path
    // starts with the text and npos otherwise.
    EXPECT_EQ(b.devicePath.rfind("\\\\?\\pci#ven_", 0), 0u) << b.devicePath;
    EXPECT_NE(b.devicePath.find("&subsys_"), std::string::npos);
    EXPECT_GE(b.boardEeprom.size(), 1024u);
    EXPECT_EQ(b.deviceCount, 1);
  }
  EXPECT_EQ(boards[0].boardEeprom.size(), 4u * 1024 * 1024);
  EXPECT_TRUE(boards[0].hasFirmware);
  EXPECT_EQ(boards[0].firmwareVersion, 0x00050002u);
}

TEST(DefaultBench, Class1ImageHasSignatureChecksumAndAValidStartBlock) {
  const auto boards = sim::Bench::DefaultBoards();
  const auto& image = boards[0].boardEeprom;
  EXPECT_EQ(Bytes(image.begin() + 1, image.begin() + 4), (Bytes{0x4D, 0x4D, 0x48}));
  std::uint32_t sum = 0;
  // Seven little-endian words, at offsets 8, 12 and so on up to 32, add up modulo 2^32 to the word
  // stored at 36.
  for (std::size_t o = 8; o <= 32; o += 4) sum += GetU32le(image.data() + o);
  EXPECT_EQ(GetU32le(image.data() + 36), sum);
  const std::string head(image.begin(), image.begin() + 256);
  const std::size_t p = head.find("START");
  // A missing marker gives npos, which fails this bound too, so the offsets below are only used
  // with a marker that was found.
  ASSERT_LE(p, 250u);
  EXPECT_EQ(GetU16le(image.data() + p + 5), 8);
  EXPECT_EQ(image[p + 7], 0);
  const std::uint16_t n = GetU16le(image.data() + p + 9);
  ASSERT_GT(n, 0);
  const auto data = image.begin() + static_cast<std::ptrdiff_t>(p + 13);
  // The n data bytes start 13 bytes after the marker's first letter. Their sum is cut to its low 8
  // bits before it is compared with the byte just ahead of them.
  EXPECT_EQ(static_cast<std::uint8_t>(std::accumulate(data, data + n, 0u)), image[p + 12]);
}

TEST(DefaultBench, Class0ImageHasAnIdEntryFollowedByAnEndEntry) {
  const auto boards = sim::Bench::DefaultBoards();
  const auto& image = boards[1].boardEeprom;
  std::size_t idEntry = 256, endEntry = 256;
  for (std::size_t o = 0; o < 256; o += 8) {
    const std::uint32_t kind = GetU32le(image.data() + o);
    // Entries are 8 bytes apart, and 256 stands for "not found yet". That keeps the first match,
    // and since idEntry < o is false until an ID entry is seen, an end entry ahead of it does not
    // count.
    if (kind == 0x00012000 && idEntry == 256) idEntry = o;
    if (kind == 6 && idEntry < o && endEntry == 256) endEntry = o;
  }
  ASSERT_LT(idEntry, 256u);
  EXPECT_LT(endEntry, 256u);
  EXPECT_EQ(GetU16le(image.data() + idEntry + 6), 0x5208);
}

TEST(DefaultBench, Class2ImageOpensWithItsIds) {
  const auto boards = sim::Bench::DefaultBoards();
  const auto& b = boards[2];
  // The IDs agree with the subsystem part of the device path ("subsys_41467a19").
  EXPECT_EQ(GetU16le(b.boardEeprom.data()), 0x7A19);
  EXPECT_EQ(GetU16le(b.boardEeprom.data() + 2), 0x4146);
}

TEST(DefaultBench, EveryDspEepromHoldsAValidChannelDecoderImage) {
  for (const auto& b : sim::Bench::DefaultBoards()) {
    const auto& image = b.dspEeprom;
    ASSERT_EQ(image.size(), 32768u);
    EXPECT_EQ(image[5], 0x41);
    EXPECT_EQ(image[6], 0x80);
    const std::size_t n1 = GetU16be(image.data() + 3);
    // Both counts are big-endian and count 2-byte units. With n1 = 3 and n2 = 4, the second count
    // is at 13 and the image ends at 25; from there on every byte must be 0xFF.
    const std::size_t bOffset = 2 * n1 + 7;
    const std::size_t n2 = GetU16be(image.data() + bOffset);
    const std::size_t t = 2 * (n1 + n2) + 11;
    ASSERT_LE(t, 32768u);
    EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(t), image.end(),
                            [](std::uint8_t v) { return v == 0xFF; }));
  }
}

TEST(DefaultBench, DialogDefaultsReadEveryBoard) {
  auto bench = sim::Bench::Default();
  for (std::size_t i = 0; i < bench->BoardCount(); ++i) {
    ComPtr<IKsControl> c = ControlOf(*bench, i);
    ASSERT_TRUE(c);
    std::uint8_t count = 0xFF;
    ASSERT_EQ(req::SendDeviceEnum(*c.Get(), &count, 0xFE), S_OK);
    EXPECT_GT(count, 0);
    Bytes got;
    // One byte per request, with two address bytes. The range stays inside every board, as the
    // smallest default image has at least 1024 bytes.
    for (std::uint32_t a = 0; a < 1024; ++a) ASSERT_EQ(BoardRead(*c.Get(), a, 2, &got, 1), S_OK) << i << " " << a;
  }
}

}  // namespace
