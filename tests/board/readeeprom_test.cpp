// SPDX-License-Identifier: MIT
#include "board/readeeprom.h"

#include <algorithm>
#include <memory>

#include "tests/support/memoryfiles.h"
#include "tests/support/simrig.h"

namespace {

using sim::RequestKind;

// Every data request of a read: its address, how it travelled, its length,
// its pause and the progress after it.
TEST(ReadBoardEEPROM, RequestSequencesOfEachPath) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    int size;
    // The count may be smaller than the configured size. Over I2C it is the size that decides the
    // address width, so the two are kept apart.
    std::uint32_t count;
    RequestKind kind;
    std::uint32_t chunk;
    std::size_t addressLength;
  };
  const Case cases[] = {
      {"device access, ordinary", "5208", false, 1024, 1024, RequestKind::BoardRead, 1, 2},
      {"device access, wide", "5231", false, 1024, 1024, RequestKind::BoardRead, 241, 4},
      {"wide, 500 bytes", "5231", false, 1024, 500, RequestKind::BoardRead, 241, 4},
      {"I2C, 2-byte addresses", "4146", true, 1024, 1024, RequestKind::I2CRead, 1, 2},
      {"I2C, 256 bytes: 1-byte addresses", "4146", true, 256, 256, RequestKind::I2CRead, 1, 1},
      {"I2C, 257 bytes: 2-byte addresses", "4146", true, 257, 257, RequestKind::I2CRead, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;
    std::vector<std::uint8_t> buffer(c.count);

    ASSERT_TRUE(ReadBoardEEPROM(rig.Board(), buffer.data(), c.count, nullptr));

    const std::vector<sim::LogEntry> requests = rig.Requests();
    // Rounded up: 1024 bytes in chunks of 241 make (1024 + 240) / 241 = 5 requests, the last with
    // 60 bytes, and 500 bytes make 3, the last with 18.
    const std::size_t chunks = (c.count + c.chunk - 1) / c.chunk;
    // Device access begins with one enumeration, which shifts the data requests by one in the log.
    // I2C goes straight to the data.
    const std::size_t enums = c.i2c ? 0 : 1;
    ASSERT_EQ(requests.size(), enums + chunks);
    ASSERT_EQ(rig.feedback.progressHistory.size(), chunks);
    if (!c.i2c) {
      EXPECT_EQ(requests[0].kind, RequestKind::DeviceEnum);
      EXPECT_EQ(requests[0].enumDataByte, 0xFE);
    }
    for (std::size_t k = 0; k < chunks; ++k) {
      const sim::LogEntry& r = requests[enums + k];
      const auto address = static_cast<std::uint32_t>(k * c.chunk);
      EXPECT_EQ(r.kind, c.kind) << k;
      EXPECT_EQ(r.addressValue, address) << k;
      EXPECT_EQ(r.address.size(), c.addressLength) << k;
      EXPECT_EQ(r.length, std::min(c.chunk, c.count - address)) << k;
      if (c.i2c) {
        EXPECT_EQ(r.deviceAddress, 0xA0) << k;
      }
      // Whole chunks, past the count on a short last one.
      EXPECT_EQ(rig.feedback.progressHistory[k], static_cast<int>(address + c.chunk)) << k;
    }
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), rig.Eeprom().begin()));
    EXPECT_TRUE(rig.feedback.messages.empty());
    rig.ExpectPacing();
    // Each data request adds 10 ms of virtual time, so five chunks take 50 ms. The enumeration
    // adds none.
    EXPECT_EQ(rig.bench.VirtualMilliseconds(), 10u * chunks);
  }
}

TEST(ReadBoardEEPROM, AddressBytesAsSent) {
  struct Case {
    const char* deviceId;
    bool i2c;
    int size;
    // With single-byte requests the index follows the address, plus 1 for the enumeration on
    // device access. With wide requests, index 1 + 4 is the chunk at 4 * 241 = 964 = 0x3C4, sent
    // as C4 03 00 00.
    std::size_t request;  // index among all requests
    std::vector<std::uint8_t> address;
  };
  const Case cases[] = {
      {"5208", false, 1024, 1 + 0x123, {0x23, 0x01}},          // low byte first
      {"5231", false, 1024, 1 + 4, {0xC4, 0x03, 0x00, 0x00}},  // 964
      {"4146", true, 1024, 0x123, {0x01, 0x23}},               // high byte first
      {"4146", true, 256, 255, {0xFF}},
      {"4146", true, 257, 256, {0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deviceId) + (c.i2c ? " I2C" : " access") + " size " + std::to_string(c.size));
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;
    const auto count = static_cast<std::uint32_t>(c.size);
    std::vector<std::uint8_t> buffer(count);
    ASSERT_TRUE(ReadBoardEEPROM(rig.Board(), buffer.data(), count, nullptr));
    const std::vector<sim::LogEntry> requests = rig.Requests();
    // Stops the row here if fewer requests were logged, because the next line would otherwise read
    // past the end.
    ASSERT_LT(c.request, requests.size());
    EXPECT_EQ(requests[c.request].address, c.address);
  }
}

// Reads that cannot be carried out as asked send nothing at all. The
// address-width cases would otherwise wrap round to address 0 and return
// bytes that are not the EEPROM's.
TEST(ReadBoardEEPROM, RefusedBeforeAnythingIsSent) {
  // Each count is one byte more than its path can carry. The first row keeps the size at 4096 to
  // show that the 4 MiB limit applies to the count; in the others the size sets the address width
  // or plays no part in the limit.
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    int size;
    std::uint32_t count;
    std::string message;
  };
  const Case cases[] = {
      {"one byte above 4 MiB", "5231", false, 4096, 4194305,
       Box("Reading more than 4MB is not supported", "Error", MessageKind::Error)},
      {"1-byte addresses past 256", "4146", true, 256, 257,
       Box("Reading beyond address 0xFF is not supported with 1-byte addresses", "Error", MessageKind::Error)},
      {"I2C 2-byte addresses past 64 KiB", "4146", true, 131072, 65537,
       Box("Reading beyond address 0xFFFF is not supported with 2-byte addresses", "Error", MessageKind::Error)},
      {"device access 2-byte addresses past 64 KiB", "5208", false, 131072, 65537,
       Box("Reading beyond address 0xFFFF is not supported with 2-byte addresses", "Error", MessageKind::Error)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = c.size;
    std::vector<std::uint8_t> buffer(c.count);
    EXPECT_FALSE(ReadBoardEEPROM(rig.Board(), buffer.data(), c.count, nullptr));
    EXPECT_EQ(rig.RequestCount(), 0u);
    EXPECT_EQ(rig.Messages(), Boxes({c.message}));
  }
}

// The largest reads each address width carries.
TEST(ReadBoardEEPROM, LargestReads) {
  struct Case {
    const char* deviceId;
    bool i2c;
    std::uint32_t count;
    // For the wide path this is one enumeration and 17404 chunks, the last holding 181 bytes. The
    // other two paths send one request per byte, with an enumeration only on device access.
    std::size_t requests;
  };
  const Case cases[] = {
      {"5231", false, 4194304, 1 + (4194304 + 240) / 241},
      {"4146", true, 65536, 65536},
      {"5208", false, 65536, 1 + 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceId);
    // The chip is exactly as large as the read, so the buffer can be compared with the whole
    // EEPROM.
    Rig rig(c.deviceId, c.count);
    rig.settings.i2c = c.i2c;
    rig.settings.eepromSize = static_cast<int>(c.count);
    // Keeping an entry for each request would cost much memory at these sizes. The request count
    // still works without the log.
    rig.bench.GetLog().SetRecording(false);
    std::vector<std::uint8_t> buffer(c.count);
    EXPECT_TRUE(ReadBoardEEPROM(rig.Board(), buffer.data(), c.count, nullptr));
    EXPECT_EQ(rig.RequestCount(), c.requests);
    EXPECT_TRUE(buffer == rig.Eeprom());
    EXPECT_TRUE(rig.feedback.messages.empty());
  }
}

// Reading nothing succeeds on both paths, yet device access still sends its enumeration, so a zero
// count is not free of requests there. No progress is reported, no pause taken and the destination
// is left alone.
TEST(ReadBoardEEPROM, CountOfZero) {
  for (bool i2c : {false, true}) {
    SCOPED_TRACE(i2c ? "I2C" : "device access");
    Rig rig("5231");
    rig.settings.i2c = i2c;
    std::uint8_t byte = 0x5A;
    EXPECT_TRUE(ReadBoardEEPROM(rig.Board(), &byte, 0, nullptr));
    const std::vector<sim::LogEntry> requests = rig.Requests();
    ASSERT_EQ(requests.size(), i2c ? 0u : 1u);
    if (!i2c) {
      EXPECT_EQ(requests[0].kind, RequestKind::DeviceEnum);
    }
    EXPECT_EQ(byte, 0x5A);
    EXPECT_TRUE(rig.feedback.progressHistory.empty());
    EXPECT_EQ(rig.bench.VirtualMilliseconds(), 0u);
  }
}

// The first failed request ends the read; what came before stays read.
TEST(ReadBoardEEPROM, Failures) {
  struct Case {
    const char* name;
    const char* deviceId;
    bool i2c;
    std::size_t failRequest;  // 1-based among all requests, 0: none
    // An enumeration that finds no device is reported but does not end the read: all three chunks
    // still follow and the call succeeds. Only an enumeration that fails outright stops it.
    bool zeroDevices;
    bool failEnum;
    // S_FALSE passes the SUCCEEDED macro, so its row requires that only S_OK be accepted from a
    // request.
    HRESULT failureCode;
    std::vector<std::string> messages;
    // The failing request is included. With a failure at request 4 on single-byte access, one
    // enumeration and three reads were sent and two bytes arrived.
    std::size_t requestsSent;
    std::size_t bytesRead;
  };
  const std::string accessRead = ErrorBox("ReadBoardEEPROM: Access-read to Board-EEPROM failed");
  const std::string zeroDevices = ErrorBox("ReadBoardEEPROM: Device Enum-read request returned 0 devices");
  const Case cases[] = {
      {"enumeration fails",
       "5208",
       false,
       0,
       false,
       true,
       E_FAIL,
       {ErrorBox("ReadBoardEEPROM: Device Enum-read to driver failed")},
       1,
       0},
      {"0 devices: the read goes on", "5231", false, 0, true, false, E_FAIL, {zeroDevices}, 1 + 3, 500},
      {"0 devices, then the second chunk fails",
       "5231",
       false,
       3,
       true,
       false,
       E_FAIL,
       {zeroDevices, accessRead},
       3,
       241},
      {"third byte fails", "5208", false, 4, false, false, E_FAIL, {accessRead}, 4, 2},
      {"S_FALSE is a failure", "5231", false, 2, false, false, S_FALSE, {accessRead}, 2, 0},
      {"I2C: fifth byte fails",
       "4146",
       true,
       5,
       false,
       false,
       E_FAIL,
       {ErrorBox("ReadEEPROM: I2C-read to Board EEPROM failed")},
       5,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    rig.board->Config().deviceCount = c.zeroDevices ? 0 : 1;
    rig.Faults().failureCode = c.failureCode;
    if (c.failEnum) rig.Faults().failKinds = {RequestKind::DeviceEnum};
    rig.bench.FailRequestNumber(c.failRequest);
    std::vector<std::uint8_t> buffer(500, 0);

    // The result is true only when all 500 bytes were read; a partial read gives false although
    // its first bytes are in the buffer.
    EXPECT_EQ(ReadBoardEEPROM(rig.Board(), buffer.data(), 500, nullptr), c.bytesRead == 500);
    EXPECT_EQ(rig.Messages(), c.messages);
    EXPECT_EQ(rig.RequestCount(), c.requestsSent);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.bytesRead, rig.Eeprom().begin()));
  }
}

TEST(ReadBoardEEPROM, NoControlInterfaceSendsNothing) {
  for (bool i2c : {false, true}) {
    SCOPED_TRACE(i2c ? "I2C" : "device access");
    Rig rig("5231");
    // Both paths need this interface before they can send anything, so they fail alike, with one
    // message and no request.
    rig.Faults().refuseKsControl = true;
    rig.settings.i2c = i2c;
    std::vector<std::uint8_t> buffer(16);
    EXPECT_FALSE(ReadBoardEEPROM(rig.Board(), buffer.data(), 16, nullptr));
    EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("Couldn't get interface handle!")}));
    EXPECT_EQ(rig.RequestCount(), 0u);
  }
}

// The file gets exactly the bytes read, chunk by chunk, with or without a
// destination.
TEST(ReadBoardEEPROM, IntoAFile) {
  struct Case {
    const char* deviceId;
    bool i2c;
    // Without a destination the call gets a null buffer, and the file alone receives the data.
    bool withDestination;
  };
  const Case cases[] = {{"5231", false, false},
                        {"5208", false, false},
                        {"5231", false, true},
                        {"4146", true, true},
                        {"4146", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deviceId) + (c.withDestination ? " with destination" : " file only"));
    Rig rig(c.deviceId);
    rig.settings.i2c = c.i2c;
    MemoryFileSystem files;
    std::unique_ptr<IFile> file = files.Create("out.bin");
    std::vector<std::uint8_t> buffer(500);

    ASSERT_TRUE(ReadBoardEEPROM(rig.Board(), c.withDestination ? buffer.data() : nullptr, 500, file.get()));
    const std::vector<std::uint8_t> expected(rig.Eeprom().begin(), rig.Eeprom().begin() + 500);
    // The last chunk is stored at its real length: the file ends at 500 bytes, not at three full
    // chunks, which would be 723.
    EXPECT_EQ(files.files["out.bin"], expected);
    if (c.withDestination) {
      EXPECT_EQ(buffer, expected);
    }
  }
}

TEST(ReadBoardEEPROM, FailedAppendEndsTheRead) {
  for (bool i2c : {false, true}) {
    SCOPED_TRACE(i2c ? "I2C" : "device access");
    Rig rig(i2c ? "4146" : "5231");
    rig.settings.i2c = i2c;
    MemoryFileSystem files;
    // The first append goes through and the second fails. That is two single-byte requests over
    // I2C, and an enumeration plus two chunks on device access.
    files.failWriteAfter = 1;
    std::unique_ptr<IFile> file = files.Create("out.bin");

    EXPECT_FALSE(ReadBoardEEPROM(rig.Board(), nullptr, 500, file.get()));
    EXPECT_EQ(rig.Messages(), Boxes({ErrorBox("ReadBoardEEPROM: Writing to the file failed")}));
    // The request whose bytes could not be stored was the last one sent.
    EXPECT_EQ(rig.RequestCount(), i2c ? 2u : 3u);
  }
}

}  // namespace
