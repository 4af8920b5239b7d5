// SPDX-License-Identifier: MIT
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include "platform/devenum.h"

// Checks that a GUID survives the way to its sixteen bytes and back, and the way to and from text.
TEST(Guid, InMemoryFormIsLittleEndianFieldsThenBytes) {
  const auto b = IID_IDeviceInfoList.ToBytes();
  const std::array<std::uint8_t, 16> expected{0x88, 0x68, 0xB5, 0x79, 0xEA, 0x7F, 0x90, 0x46,
                                              0xB4, 0x5D, 0x38, 0xFD, 0x3C, 0x78, 0x49, 0xBE};
  EXPECT_EQ(b, expected);
  EXPECT_EQ(GUID::FromBytes(b.data()), IID_IDeviceInfoList);
}

TEST(Guid, TextFormRoundTrips) {
  EXPECT_EQ(KSCATEGORY_VIDEO.ToString(), "{6994AD05-93EF-11D0-A3CC-00A0C9223196}");
  EXPECT_EQ(GUID::Parse("{6994ad05-93ef-11d0-a3cc-00a0c9223196}"), KSCATEGORY_VIDEO);
  // Braces are optional and, as the line above shows, so is upper case.
  EXPECT_EQ(GUID::Parse("CC7BFB46-F175-11D1-A392-00E0291F3959"), CLSID_DeviceControlCategory);
  // The bad texts are empty, one digit short, missing a dash, or hold a letter that is no hex
  // digit.
  for (const char* bad : {"", "{6994AD05-93EF-11D0-A3CC-00A0C922319}", "6994AD05x93EF-11D0-A3CC-00A0C9223196",
                          "{6994AD05-93EF-11D0-A3CC-00A0C922319G}"})
    EXPECT_FALSE(GUID::Parse(bad)) << bad;
}
