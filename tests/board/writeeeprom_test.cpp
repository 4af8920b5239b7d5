// SPDX-License-Identifier: MIT
#include "board/writeeeprom.h"

#include <algorithm>

#include "tests/support/simrig.h"

namespace {

using sim::RequestKind;

// Checks WriteBoardEEPROM on its three paths: I2C and device access with one byte per request, and
// wide access with up to 241. The tests choose the path through the Rig's device and settings,
// write a patterned source, and compare the request log, the messages and the simulated EEPROM
// with what was expected. The two paths without I2C enumerate the device before the first data
// request. With the override unchecked, I2C leaves out the addresses below 16. The source pattern
// repeats only after 256 bytes, since 3 is odd, so a misplaced chunk shows.
std::vector<std::uint8_t> Source(std::size_t count) {
  std::vector<std::uint8_t> source(count);
  for (std::size_t i = 0; i < count; ++i) source[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 3));
  return source;
}

// Which source bytes went where, in which requests, with which progress.
TEST(WriteBoardEEPROM, RequestSequencesOfEachPath) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    bool overridePci;
    int size;
    std::uint32_t count;
    std::uint32_t start;
    RequestKind kind;
    // The most bytes one request carries; the last request of a write can be shorter.
    std::uint32_t chunk;
    // 1 for I2C on a 256-byte EEPROM, 2 for I2C at 1024 bytes and for device access, 4 for wide
    // access.
    std::size_t addressLength;
    std::uint32_t first;  // first source position written
  };
  // The part left out is whatever lies below address 16: 16 source bytes from start 0, 8 from
  // start 8, none from start 16. The 48-byte wide write starts at 0 with the override unchecked
  // and still sends everything, so the protection applies to I2C alone.
  const Case cases[] = {
      {"I2C 1 KiB, override unchecked", "4146", true, false, 1024, 1024, 0, RequestKind::I2CWrite, 1, 2, 16},
      {"I2C 1 KiB, override checked", "4146", true, true, 1024, 1024, 0, RequestKind::I2CWrite, 1, 2, 0},
      {"I2C from 8, override unchecked: addresses 8..15 left out", "4146", true, false, 1024, 40, 8,
       RequestKind::I2CWrite, 1, 2, 8},
      {"I2C from 16, override unchecked: nothing left out", "4146", true, false, 1024, 40, 16, RequestKind::I2CWrite, 1,
       2, 0},
      {"I2C at 0xC0, override unchecked", "4146", true, false, 1024, 24, 0xC0, RequestKind::I2CWrite, 1, 2, 0},
      {"I2C 1-byte addresses", "4146", true, true, 256, 56, 200, RequestKind::I2CWrite, 1, 1, 0},
      {"device access ignores the override", "5208", false, false, 1024, 48, 100, RequestKind::BoardWrite, 1, 2, 0},
      {"wide, 48 bytes in one request", "5231", false, false, 1024, 48, 0, RequestKind::BoardWrite, 241, 4, 0},
      {"wide, 500 bytes from 300", "5231", false, true, 1024, 500, 300, RequestKind::BoardWrite, 241, 4, 0},
      {"count of 0: the enumeration only", "5231", false, true, 1024, 0, 0, RequestKind::BoardWrite, 241, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.settings.overridePci = c.overridePci;
    rig.settings.eepromSize = c.size;
    // Kept so that the bytes outside the written range can be checked as well.
    const std::vector<std::uint8_t> before = rig.Eeprom();
    const std::vector<std::uint8_t> source = Source(c.count);

    ASSERT_TRUE(WriteBoardEEPROM(rig.Board(), source.data(), c.count, c.start));

    const std::vector<sim::LogEntry> requests = rig.Requests();
    // Rounds up: 500 bytes in chunks of 241 give (500 + 240) / 241 = 3, while a count of 0 gives
    // 240 / 241 = 0 and leaves just the enumeration.
    const std::size_t chunks = (c.count - c.first + c.chunk - 1) / c.chunk;
    const std::size_t enums = c.i2c ? 0 : 1;
    // Both sizes must match before the loop below indexes the two lists.
    ASSERT_EQ(requests.size(), enums + chunks);
    ASSERT_EQ(rig.feedback.progressHistory.size(), chunks);
    if (!c.i2c) {
      EXPECT_EQ(requests[0].kind, RequestKind::DeviceEnum);
    }
    if (!c.i2c) {
      EXPECT_EQ(requests[0].enumDataByte, 0x00);
    }
    for (std::size_t k = 0; k < chunks; ++k) {
      const sim::LogEntry& r = requests[enums + k];
      // The offset counts in the source, not in the EEPROM: 500 bytes from 300 go out at offsets
      // 0, 241 and 482, so to addresses 300, 541 and 782.
      const auto offset = static_cast<std::uint32_t>(c.first + k * c.chunk);
      // Trims the last chunk to what is left, here 500 - 482 = 18 bytes.
      const std::uint32_t length = std::min(c.chunk, c.count - offset);
      EXPECT_EQ(r.kind, c.kind) << k;
      EXPECT_EQ(r.addressValue, c.start + offset) << k;
      EXPECT_EQ(r.address.size(), c.addressLength) << k;
      EXPECT_EQ(r.written, std::vector<std::uint8_t>(source.begin() + offset, source.begin() + offset + length)) << k;
      // Progress advances by the full chunk size even for a short last chunk, so the 500-byte
      // write ends at 482 + 241 = 723.
      EXPECT_EQ(rig.feedback.progressHistory[k], static_cast<int>(offset + c.chunk)) << k;
    }
    // Exactly the bytes sent changed.
    std::vector<std::uint8_t> expected = before;
    // Source position p belongs at start + p, so bytes left out move both iterators by the same
    // amount instead of sliding the rest down.
    std::copy(source.begin() + c.first, source.end(), expected.begin() + c.start + c.first);
    EXPECT_TRUE(rig.Eeprom() == expected);
    EXPECT_TRUE(rig.feedback.messages.empty());
    rig.ExpectPacing();
  }
}

TEST(WriteBoardEEPROM, FirstProtectedI2CRequestGoesToAddress16) {
  Rig rig("4146");
  rig.settings.i2c = true;
  rig.settings.overridePci = false;
  const std::vector<std::uint8_t> source = Source(1024);
  ASSERT_TRUE(WriteBoardEEPROM(rig.Board(), source.data(), 1024, 0));
  const std::vector<sim::LogEntry> requests = rig.Requests();
  // 1024 - 16 = 1008 requests of one byte each.
  ASSERT_EQ(requests.size(), 1008u);
  // Address 16 as two bytes, high byte first.
  EXPECT_EQ(requests.front().address, (std::vector<std::uint8_t>{0x00, 0x10}));
  // The bytes left out count as done: the first one sent is source position 16, which reports 16 +
  // 1.
  EXPECT_EQ(rig.feedback.progressHistory.front(), 17);
  EXPECT_EQ(rig.feedback.progressHistory.back(), 1024);
}

TEST(WriteBoardEEPROM, NothingToSendOverProtectedI2C) {
  struct Case {
    std::uint32_t count, start;
  };
  // These ranges end at or below address 16, the last one at 10 + 6 = 16, so the protection leaves
  // nothing to send. That still counts as a success, without a message.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{16, 0}, Case{6, 10}}) {
    SCOPED_TRACE(c.start + c.count);
    Rig rig("4146");
    rig.settings.i2c = true;
    rig.settings.overridePci = false;
    rig.settings.eepromSize = 256;
    const std::vector<std::uint8_t> source = Source(16);
    EXPECT_TRUE(WriteBoardEEPROM(rig.Board(), source.data(), c.count, c.start));
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_TRUE(rig.feedback.progressHistory.empty());
    EXPECT_TRUE(rig.feedback.messages.empty());
  }
}

// Writes that cannot be carried out as asked send nothing. The
// address-width cases would otherwise wrap round and overwrite the boot
// script at address 0.
TEST(WriteBoardEEPROM, RefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    int size;
    std::uint32_t count;
    std::uint32_t start;
    std::string message;
  };
  const std::string fourMiB = Box("Writting more than 4MB is not suported", "Error", MessageKind::Error);
  const std::string past64K =
      Box("Writing beyond address 0xFFFF is not supported with 2-byte addresses", "Error", MessageKind::Error);
  // In most cases the start is within the limit and the sum is not: 4194106 + 241 = 4194347
  // against 4194304, 250 + 7 = 257 against 256, 65535 + 2 = 65537 against 65536. A check of the
  // start alone would let these through.
  const Case cases[] = {
      {"one byte above 4 MiB", "5231", false, 1024, 1, 4194304, fourMiB},
      {"count and start above 4 MiB", "5231", false, 1024, 241, 4194106, fourMiB},
      {"1-byte addresses past 256", "4146", true, 256, 7, 250,
       Box("Writing beyond address 0xFF is not supported with 1-byte addresses", "Error", MessageKind::Error)},
      {"I2C from 65,535", "4146", true, 1024, 2, 65535, past64K},
      {"device access from 65,535", "5227", false, 1024, 241, 65535, past64K},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;
    const std::vector<std::uint8_t> before = rig.Eeprom();
    const std::vector<std::uint8_t> source = Source(c.count);
    EXPECT_FALSE(WriteBoardEEPROM(rig.Board(), source.data(), c.count, c.start));
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_EQ(rig.Messages(), Boxes({c.message}));
    // Even the bytes that would fit below the limit must not be written.
    EXPECT_TRUE(rig.Eeprom() == before);
  }
}

TEST(WriteBoardEEPROM, WritesEndingAtTheAddressLimits) {
  struct Case {
    const char* deviceId;
    bool i2c;
    std::size_t capacity;
    std::uint32_t count;
    std::uint32_t start;
  };
  // These writes end on the highest address allowed, 4194303 or 65535, so start + count may equal
  // the limit but not exceed it.
  const Case cases[] = {
      {"5231", false, 4194304, 241, 4194304 - 241},
      {"5208", false, 65536, 2, 65534},
      {"4146", true, 65536, 2, 65534},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceId);
    // The EEPROM is made as large as the limit, so its last bytes are the last addresses and the
    // check below can compare from the end.
    Rig rig(c.deviceId, c.capacity);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = static_cast<int>(c.capacity);
    const std::vector<std::uint8_t> source = Source(c.count);
    EXPECT_TRUE(WriteBoardEEPROM(rig.Board(), source.data(), c.count, c.start));
    EXPECT_TRUE(std::equal(source.begin(), source.end(), rig.Eeprom().end() - c.count));
    EXPECT_TRUE(rig.feedback.messages.empty());
  }
}

TEST(WriteBoardEEPROM, Failures) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    std::uint32_t start;
    std::size_t failRequest;  // 1-based among all requests, 0: none
    bool zeroDevices;
    bool failEnum;
    std::vector<std::string> messages;
    std::size_t requestsSent;
    // Bytes stored by the requests before the failing one. They stay in the EEPROM; a failed write
    // is not rolled back.
    std::size_t bytesWritten;
  };
  // On the paths without I2C the enumeration is request 1. Request 4 in wide mode is thus the
  // third chunk, after 2 * 241 = 482 bytes, and the message names that source offset, not address
  // 582. On 5208 request 6 is the fifth byte, at offset 4. Over I2C request 3 is simply the third
  // byte.
  const Case cases[] = {
      {"enumeration fails",
       "5231",
       false,
       0,
       0,
       false,
       true,
       {ErrorBox("WriteEEPROM: Device Enum-read to driver failed")},
       1,
       0},
      {"0 devices: the write stops",
       "5231",
       false,
       0,
       0,
       true,
       false,
       {ErrorBox("WriteEEPROM: Device Enum-read returned 0 devices")},
       1,
       0},
      {"third wide chunk: the source offset, whatever the start",
       "5231",
       false,
       100,
       4,
       false,
       false,
       {ErrorBox("WriteEEPROM failed (482)")},
       4,
       482},
      {"fifth byte", "5208", false, 7, 6, false, false, {ErrorBox("WriteEEPROM failed (4)")}, 6, 4},
      {"I2C: third byte",
       "4146",
       true,
       0,
       3,
       false,
       false,
       {ErrorBox("WriteEEPROM: I2C-write to Board-EEPROM failed")},
       3,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    // With the override unchecked the I2C case would begin at source position 16, and the third
    // request would carry a different byte.
    rig.settings.overridePci = true;
    rig.board->Config().deviceCount = c.zeroDevices ? 0 : 1;
    if (c.failEnum) rig.Faults().failKinds = {RequestKind::DeviceEnum};
    rig.bench.FailRequestNumber(c.failRequest);
    const std::vector<std::uint8_t> before = rig.Eeprom();
    // 600 bytes make three wide chunks, 241 + 241 + 118, so there is a third one to fail.
    const std::vector<std::uint8_t> source = Source(600);

    EXPECT_FALSE(WriteBoardEEPROM(rig.Board(), source.data(), 600, c.start));
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.RequestCount(), c.requestsSent);
    std::vector<std::uint8_t> expected = before;
    std::copy(source.begin(), source.begin() + c.bytesWritten, expected.begin() + c.start);
    EXPECT_TRUE(rig.Eeprom() == expected);
  }
}

TEST(WriteBoardEEPROM, NoControlInterfaceSendsNothing) {
  Rig rig("5231");
  // Without the control interface not even the enumeration can be sent, so the write ends after
  // one message.
  rig.Faults().refuseKsControl = true;
  const std::vector<std::uint8_t> source = Source(4);
  EXPECT_FALSE(WriteBoardEEPROM(rig.Board(), source.data(), 4, 0));
  EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("Couldn't get interface handle!")}));
  EXPECT_EQ(rig.RequestCount(), 0u);
}

}  // namespace
