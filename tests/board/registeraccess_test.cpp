// SPDX-License-Identifier: MIT
#include "driver/registeraccess.h"

#include "driver/drivererror.h"
#include "tests/support/simrig.h"

namespace {

using sim::RequestKind;

// Exercises register access to the board EEPROM against a simulated device that logs the requests
// it gets. A test builds a fresh Rig, gives a link to a CI2CRegisterAccess, calls it, and compares
// the request log, the simulated EEPROM and the message boxes with expectations worked out by
// hand. A transfer begins with a device enumeration, so data requests count from the second log
// entry. In wide mode a request carries up to 241 bytes and a 4-byte address, otherwise one byte
// and a 2-byte address.
struct Chunk {
  std::uint32_t address;
  std::uint32_t length;
};

// Only the first address byte counts, and start + offset wraps at 16 bits.
TEST(CI2CRegisterAccess, ReadRequests) {
  struct Case {
    const char* name;
    int wide;
    std::vector<std::uint8_t> address;
    std::int32_t addressLength;
    std::uint32_t length;
    std::vector<Chunk> chunks;
  };
  std::vector<Chunk> from250;
  // Twenty single-byte requests at 250..269: the start comes from one byte, but the running
  // address must carry past 255 and not wrap at 8 bits.
  for (std::uint32_t a = 250; a < 270; ++a) from250.push_back({a, 1});
  std::vector<Chunk> from5;
  for (std::uint32_t a = 5; a < 13; ++a) from5.push_back({a, 1});
  const Case cases[] = {
      {"256 bytes, wide", 1, {0, 0}, 2, 256, {{0, 241}, {241, 15}}},
      {"05 01 starts at 5", 0, {0x05, 0x01}, 2, 8, from5},
      {"address length 0 starts at 0", 1, {0x07, 0x00}, 0, 4, {{0, 4}}},
      {"0 bytes still sends one request", 1, {0x10, 0x00}, 2, 0, {{0x10, 0}}},
      {"start 250 runs past 255", 0, {250, 0}, 2, 20, from250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5231");
    CI2CRegisterAccess access(rig.Link(), c.wide);
    // The extra byte stays 0xEE unless Read stores past the requested length. With length 0 it is
    // the whole buffer.
    std::vector<std::uint8_t> buffer(c.length + 1, 0xEE);

    EXPECT_EQ(access.Read(c.address.data(), c.addressLength, buffer.data(), c.length, 0), 0);

    const std::vector<sim::LogEntry> requests = rig.Requests();
    // Ends the test on a wrong count, because the loop below indexes the log by chunk. 256 wide
    // bytes give 1 + 2 requests, the last one 15 bytes long.
    ASSERT_EQ(requests.size(), 1 + c.chunks.size());
    EXPECT_EQ(requests[0].kind, RequestKind::DeviceEnum);
    // Read enumerates with 0xFE, while Write is expected to use 0x00.
    EXPECT_EQ(requests[0].enumDataByte, 0xFE);
    for (std::size_t k = 0; k < c.chunks.size(); ++k) {
      const sim::LogEntry& r = requests[1 + k];
      EXPECT_EQ(r.kind, RequestKind::BoardRead) << k;
      EXPECT_EQ(r.addressValue, c.chunks[k].address) << k;
      EXPECT_EQ(r.length, c.chunks[k].length) << k;
      EXPECT_EQ(r.address.size(), c.wide ? 4u : 2u) << k;
    }
    // front() needs at least one chunk, which holds even for 0 bytes because that case still
    // expects one request.
    const std::uint32_t start = c.chunks.front().address;
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.length, rig.Eeprom().begin() + start));
    EXPECT_EQ(buffer[c.length], 0xEE) << "nothing beyond the length";
    EXPECT_TRUE(rig.feedback.messages.empty());
    rig.ExpectPacing();
  }
}

TEST(CI2CRegisterAccess, WriteStoresFromTheFirstAddressByte) {
  for (int wide : {0, 1}) {
    SCOPED_TRACE(wide);
    Rig rig("5231");
    CI2CRegisterAccess access(rig.Link(), wide);
    // Taken as one 16-bit number these bytes would be 0x0501, but the data must land at 5.
    const std::uint8_t address[] = {0x05, 0x01};
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(~i);

    EXPECT_EQ(access.Write(address, 2, data.data(), 300, 0), 0);

    EXPECT_TRUE(std::equal(data.begin(), data.end(), rig.Eeprom().begin() + 5));
    const std::vector<sim::LogEntry> writes = rig.RequestsOf(RequestKind::BoardWrite);
    // 300 bytes are 241 + 59 in wide mode and 300 single bytes otherwise, so the last request
    // starts at 5 + 241 = 246 or at 5 + 299 = 304.
    ASSERT_EQ(writes.size(), wide ? 2u : 300u);
    EXPECT_EQ(writes.back().addressValue, wide ? 5u + 241 : 5u + 299);
    EXPECT_EQ(rig.Requests().front().enumDataByte, 0x00);
  }
}

TEST(CI2CRegisterAccess, Failures) {
  struct Case {
    const char* name;
    bool write;
    bool failEnum;
    bool zeroDevices;
    // Counted from 1 with the enumeration as request 1, so 3 is the second data chunk. 0 makes no
    // request fail.
    std::size_t failRequest;
    bool succeeds;
    std::vector<std::string> messages;
    std::size_t requestsSent;
    // False for the 0-device cases: the enumeration itself succeeds there, so there is no failure
    // code to show and the detail stays empty.
    bool coded = true;  // the last message carries the driver's result
  };
  const Case cases[] = {
      {"read: enumeration fails",
       false,
       true,
       false,
       0,
       false,
       {ErrorBox("ReadBoardEEPROM: Device Enum-read to driver failed")},
       1},
      {"read: 0 devices, the read goes on",
       false,
       false,
       true,
       0,
       true,
       {ErrorBox("ReadBoardEEPROM: Device Enum-read request returned 0 devices")},
       3,
       false},
      {"read: second chunk fails",
       false,
       false,
       false,
       3,
       false,
       {ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed")},
       3},
      {"write: enumeration fails",
       true,
       true,
       false,
       0,
       false,
       {ErrorBox("WriteEEPROM: Device Enum-read to driver failed")},
       1},
      {"write: 0 devices stops it",
       true,
       false,
       true,
       0,
       false,
       {ErrorBox("WriteEEPROM: Device Enum-read returned 0 devices")},
       1,
       false},
      {"write: first chunk fails",
       true,
       false,
       false,
       2,
       false,
       {ErrorBox("WriteEEPROM: Access-write to Board-EEPROM failed")},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig("5231");
    if (c.failEnum) rig.Faults().failKinds = {RequestKind::DeviceEnum};
    // Read reports an empty device list and carries on, while Write gives up after the
    // enumeration.
    rig.board->Config().deviceCount = c.zeroDevices ? 0 : 1;
    rig.bench.FailRequestNumber(c.failRequest);
    CI2CRegisterAccess access(rig.Link(), 1);
    const std::uint8_t address[] = {0, 0};
    // 256 bytes need two wide requests, which lets the second fail after the first has succeeded.
    std::vector<std::uint8_t> buffer(256);

    const std::int32_t result =
        c.write ? access.Write(address, 2, buffer.data(), 256, 0) : access.Read(address, 2, buffer.data(), 256, 0);
    EXPECT_EQ(result == 0, c.succeeds);
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.RequestCount(), c.requestsSent);
    // back() needs a message to look at. Even the read that succeeds has one, about the 0 devices.
    ASSERT_FALSE(rig.feedback.messages.empty());
    EXPECT_EQ(rig.feedback.messages.back().detail, c.coded ? ResultDetail(E_FAIL) : "");
  }
}

TEST(CI2CRegisterAccess, NoFilterSendsNothing) {
  Rig rig("5231");
  // Only the filter is null. Feedback and pause are real, so both calls can still report the
  // failure.
  CI2CRegisterAccess access(DeviceLink{nullptr, rig.feedback, rig.bench.Pause()}, 1);
  const std::uint8_t address[] = {0, 0};
  std::uint8_t byte = 0;
  EXPECT_NE(access.Read(address, 2, &byte, 1, 0), 0);
  EXPECT_NE(access.Write(address, 2, &byte, 1, 0), 0);
  EXPECT_EQ(rig.Messages(),
            Boxes({ErrorBox("Couldn't get interface handle!"), ErrorBox("Couldn't get interface handle!")}));
  EXPECT_EQ(rig.RequestCount(), 0u);
}

TEST(CI2CRegisterAccess, ReservedOperationsDoNothing) {
  Rig rig("5231");
  CI2CRegisterAccess access(rig.Link(), 1);
  zvIRegisterAccess& base = access;
  EXPECT_EQ(base.Reserved1(), 0);
  EXPECT_EQ(base.Reserved2(7), 0);
  EXPECT_EQ(base.Reserved3(), 0);
  EXPECT_EQ(rig.RequestCount(), 0u);
  EXPECT_TRUE(rig.feedback.messages.empty());
}

}  // namespace
