// SPDX-License-Identifier: MIT
#include "driver/devicepath.h"

#include <gtest/gtest.h>

namespace {

// Checks how a device path is cut into the texts of a device record, and how the device ID among
// them decides the chip class and wide addressing. The cutting goes by search positions that may
// be -1 when nothing is found, so clamping must turn odd ranges into short or empty texts instead
// of failing.
TEST(DevicePath, SubstringClampsWhatTheSearchesGive) {
  struct Case {
    long long start, count;
    const char* expected;
  };
  // A start of -1 moves to 0 without shortening the count, a negative count gives nothing, and a
  // start at or past the end gives an empty text.
  const Case cases[] = {{0, 3, "abc"}, {-1, 3, "abc"}, {2, -1, ""},  {4, 10, "ef"},
                        {6, 1, ""},    {7, 1, ""},     {-5, -5, ""}, {5, 1, "f"}};
  for (const Case& c : cases) EXPECT_EQ(Substring("abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(DevicePath, RecordTextsFollowThePositionsFound) {
  struct Case {
    const char* path;
    const char* tail;
    const char* instance;
    const char* subsysId;
    const char* subsysVendorId;
    const char* deviceId;
  };
  // The tail is the two characters before the last one, so "global" gives "ba". The instance runs
  // from the second '#' to the third, both included.
  const Case cases[] = {
      {"\\\\?\\pci#ven_1a2b&dev_5231&subsys_12345678&rev_01#4&2a6b8d&0&0010#{65e8773d}\\global", "ba",
       "#4&2a6b8d&0&0010#", "1234", "5678", "5231"},
      // Without "dev_" and "subsys_" the position -1 still counts: characters 3..6, 6..9, 10..13.
      {"x#p1#p2#p3", "#p", "#p2#", "2#p3", "", "1#p2"},
      // A single '#' at 3: no second one, so the first 3 + 2 characters.
      {"abc#defghijklmnop", "no", "abc#d", "fghi", "jklm", "#def"},
      {"abcdef", "de", "a", "", "", "def"},  // no '#': the first character
      {"ab", "ab", "a", "", "", ""},
      {"", "", "", "", "", ""},
      {"#", "#", "#", "", "", ""},
      {"ven_1a2b&DEV_5231&dev_4146&subsys_ABCD", "BC", "v", "ABCD", "", "4146"},  // case-sensitive, first match
      {"&dev_52", "_5", "&", "2", "", "52"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DeviceRecord record;
    ApplyDevicePath(c.path, &record);
    EXPECT_EQ(record.strPathTail, c.tail);
    EXPECT_EQ(record.strInstance, c.instance);
    EXPECT_EQ(record.strSubsysId, c.subsysId);
    EXPECT_EQ(record.strSubsysVendorId, c.subsysVendorId);
    EXPECT_EQ(record.strDeviceId, c.deviceId);
  }
}

TEST(DevicePath, ChipClassComesFromTheDecimalDeviceId) {
  // Differs from the classes 0, 1 and 2 expected below, so an untouched value is recognisable.
  constexpr int kBefore = 7;  // what an unknown ID leaves in place
  struct Case {
    const char* id;
    int expected;
  };
  // Leading decimal digits count and the rest is ignored: "4146x" is 4146, "52ab" is 52 and "0x14"
  // is 0.
  const Case cases[] = {
      {"5231", 1},   {"5227", 1},       {"5208", 0},       {"5213", 0},       {"4102", 2},
      {"4117", 2},   {"4125", 2},       {"4139", 2},       {"4146", 2},       {"52ab", kBefore},
      {"", kBefore}, {"1#p2", kBefore}, {"0x14", kBefore}, {"5230", kBefore}, {"4146x", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ChipClassFromDeviceId(c.id, kBefore), c.expected) << c.id;
  EXPECT_EQ(ChipClassFromDeviceId("52ab", kNoChipClass), kNoChipClass);
}

TEST(DevicePath, OnlyDevice5231HasWideAddressing) {
  EXPECT_FALSE(IsWideAddressing(nullptr));
  // The number is compared, not the text, so a leading zero or a trailing letter changes nothing.
  for (const char* id : {"5231", "05231", "5231z"}) {
    DeviceRecord record;
    record.strDeviceId = id;
    EXPECT_TRUE(IsWideAddressing(&record)) << id;
  }
  for (const char* id : {"5227", "4146", "", "523"}) {
    DeviceRecord record;
    record.strDeviceId = id;
    EXPECT_FALSE(IsWideAddressing(&record)) << id;
  }
}

}  // namespace
