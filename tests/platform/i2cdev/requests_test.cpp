// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/requests.h"
#include "platform/devenum.h"
#include "platform/kscontrol.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The flag that marks a message as a read; the expected messages with flags 0 are writes.
constexpr std::uint16_t kRd = I2C_M_RD;

// A board EEPROM of `size` bytes, set as an operation sets it.
class Rig : public I2cDevBoard {
 public:
  // A `page` of 0 leaves the page length to be derived from the chip's size: 4096 bytes suggest a
  // 24C32 with 32-byte pages. A size of 0 stands for a chip whose size was never set.
  explicit Rig(std::uint32_t size = 4096, std::uint32_t page = 0) : I2cDevBoard("0x5231", page), filter(Filter(size)) {}

  // A fresh control interface, as each operation takes one.
  ComPtr<IKsControl> Control() {
    // The bus belongs to this interface: it opens at the first request and closes when the last
    // reference goes. A test that writes `*rig.Control().Get()` therefore lets go of the bus at
    // the end of that statement, while one that keeps the pointer holds it open.
    ComPtr<IKsControl> control;
    EXPECT_EQ(filter->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
    return control;
  }

  ComPtr<IBaseFilter> filter;
};

// The caller's side of one request: its buffers and the bytes read back.
struct Call {
  // Longer than any read in these tests (241 bytes at most) and filled with 0xEE, so a byte
  // written past the requested length shows.
  Bytes read = Bytes(256, 0xEE);
  // Neither 0 nor 1, the counts the tests expect, so a request that delivers no count is told from
  // one that found no device.
  std::uint8_t count = 0xFF;
};

using Send = std::function<HRESULT(IKsControl&, Call&)>;

// Takes the 8-bit form of the device address: 0xA2 goes out as 0x51 on the wires, the low bit
// being dropped. The bytes are captured by copy because the function runs long after the case
// table was built.
Send I2CRead(std::uint8_t device, Bytes sub, std::uint32_t length) {
  return [=](IKsControl& c, Call& call) {
    return req::SendI2CRead(c, device, sub.data(), static_cast<std::uint32_t>(sub.size()), call.read.data(), length);
  };
}
Send I2CWrite(std::uint8_t device, Bytes sub, Bytes data) {
  return [=](IKsControl& c, Call&) {
    return req::SendI2CWrite(c, device, sub.data(), static_cast<std::uint32_t>(sub.size()), data.data(),
                             static_cast<std::uint32_t>(data.size()));
  };
}
Send DeviceEnum() {
  return [](IKsControl& c, Call& call) { return req::SendDeviceEnum(c, &call.count, 0xFE); };
}
// Board addresses are given low byte first, unlike the I2C sub-addresses above: {0x34, 0x12} means
// byte 0x1234 and goes to the chip as 0x12, 0x34.
Send BoardRead(Bytes address, std::uint32_t length) {
  return [=](IKsControl& c, Call& call) {
    return req::SendBoardRead(c, address.data(), static_cast<std::uint32_t>(address.size()), call.read.data(), length);
  };
}
// The address may have two or four bytes, again low byte first. Empty data is a valid request that
// succeeds without a transfer.
Send BoardWrite(Bytes address, Bytes data) {
  return [=](IKsControl& c, Call&) {
    return req::SendBoardWrite(c, address.data(), static_cast<std::uint32_t>(address.size()), data.data(),
                               static_cast<std::uint32_t>(data.size()));
  };
}
Send FirmwareVersion() {
  return [](IKsControl& c, Call&) {
    auto header = req::BuildFirmwareVersion();
    std::uint8_t answer[8] = {};
    return c.KsProperty(header.data(), static_cast<std::uint32_t>(header.size()), answer, sizeof answer, nullptr);
  };
}

// Values wrap at 256: Ramp(0xC0, 241) runs through 0xFF and 0x00 and ends at 0xB0.
Bytes Ramp(std::uint8_t first, std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The one-byte read that asks an EEPROM whether it has stored its page.
SentTransfer Poll(std::uint16_t device) { return {{device, kRd, 1, {}}}; }

TEST(Requests, EachKindBecomesItsTransfers) {
  const Bytes page = Ramp(0x00, 40);
  struct Case {
    const char* name;
    std::uint32_t size;  // of the board EEPROM
    Send send;
    std::vector<SentTransfer> transfers;
    Bytes delivered;  // what must arrive in the caller's buffer
  };
  // Two cases in numbers. 40 bytes to a 24C32 from 0x1E: two reach the page end at 0x20, 32 fill
  // the next page and six go to 0x40, so with two address bytes the messages are 4, 34 and 8 long.
  // Byte 0x7FF of a 24C16: its upper bits, 7, go into the device address, 0x50 + 7 = 0x57, and
  // 0xFF is the one address byte sent. The fake wires answer each read from 0xC0 on, which is why
  // the read over two blocks delivers the same ramp twice.
  const Case cases[] = {
      {"DSP page read: sub-address high first, repeated start, 64 bytes",
       256,
       I2CRead(0xA2, {0x12, 0x40}, 64),
       {{{0x51, 0, 2, {0x12, 0x40}}, {0x51, kRd, 64, {}}}},
       Ramp(0xC0, 64)},
      {"DSP page write, then polled until stored",
       256,
       I2CWrite(0xA2, {0x7F, 0xC0}, Ramp(0x00, 64)),
       {{{0x51, 0, 66, Cat({0x7F, 0xC0}, Ramp(0x00, 64))}}, Poll(0x51)},
       {}},
      {"channel decoder registers: no polling",
       256,
       I2CWrite(0x10, {0x3C}, Ramp(0x00, 6)),
       {{{0x08, 0, 7, Cat({0x3C}, Ramp(0x00, 6))}}},
       {}},
      {"channel decoder register read, one sub-address byte",
       256,
       I2CRead(0x10, {0x3C}, 6),
       {{{0x08, 0, 1, {0x3C}}, {0x08, kRd, 6, {}}}},
       Ramp(0xC0, 6)},
      {"24C02 byte over I2C: one address byte",
       256,
       I2CWrite(0xA0, {0xF0}, {0x5A}),
       {{{0x50, 0, 2, {0xF0, 0x5A}}}, Poll(0x50)},
       {}},
      {"24C16 byte over I2C: the high address bits become the block",
       2048,
       I2CWrite(0xA0, {0x07, 0xFF}, {0x5A}),
       {{{0x57, 0, 2, {0xFF, 0x5A}}}, Poll(0x57)},
       {}},
      {"24C32 byte over I2C: both address bytes go to the chip",
       4096,
       I2CWrite(0xA0, {0x01, 0x00}, {0x5A}),
       {{{0x50, 0, 3, {0x01, 0x00, 0x5A}}}, Poll(0x50)},
       {}},
      {"24C04 byte read over I2C in the second block",
       512,
       I2CRead(0xA0, {0x01, 0x23}, 1),
       {{{0x51, 0, 1, {0x23}}, {0x51, kRd, 1, {}}}},
       Ramp(0xC0, 1)},
      {"device count: a one-byte probe of the board EEPROM", 256, DeviceEnum(), {{{0x50, kRd, 1, {}}}}, {}},
      {"board read, two address bytes sent high first",
       65536,
       BoardRead({0x34, 0x12}, 1),
       {{{0x50, 0, 2, {0x12, 0x34}}, {0x50, kRd, 1, {}}}},
       Ramp(0xC0, 1)},
      {"board read of a 24C02: one address byte",
       256,
       BoardRead({0x10, 0x00}, 4),
       {{{0x50, 0, 1, {0x10}}, {0x50, kRd, 4, {}}}},
       Ramp(0xC0, 4)},
      {"wide board read ending on the chip's last byte",
       4096,
       BoardRead({0x0F, 0x0F, 0x00, 0x00}, 241),
       {{{0x50, 0, 2, {0x0F, 0x0F}}, {0x50, kRd, 241, {}}}},
       Ramp(0xC0, 241)},
      {"a read across a block boundary of a 24C16 stops at each block",
       2048,
       BoardRead({0xF0, 0x00}, 32),
       {{{0x50, 0, 1, {0xF0}}, {0x50, kRd, 16, {}}}, {{0x51, 0, 1, {0x00}}, {0x51, kRd, 16, {}}}},
       Cat(Ramp(0xC0, 16), Ramp(0xC0, 16))},
      {"board write of one byte",
       4096,
       BoardWrite({0x10, 0x00}, {0xA5}),
       {{{0x50, 0, 3, {0x00, 0x10, 0xA5}}}, Poll(0x50)},
       {}},
      {"wide board write split at the 32-byte pages of a 24C32, each polled",
       4096,
       BoardWrite({0x1E, 0x00, 0x00, 0x00}, page),
       {{{0x50, 0, 4, Cat({0x00, 0x1E}, Bytes(page.begin(), page.begin() + 2))}},
        Poll(0x50),
        {{0x50, 0, 34, Cat({0x00, 0x20}, Bytes(page.begin() + 2, page.begin() + 34))}},
        Poll(0x50),
        {{0x50, 0, 8, Cat({0x00, 0x40}, Bytes(page.begin() + 34, page.end()))}},
        Poll(0x50)},
       {}},
      {"a 24C16 write across a page that is also a block boundary",
       2048,
       BoardWrite({0xFC, 0x00}, Ramp(0x00, 8)),
       {{{0x50, 0, 5, Cat({0xFC}, Ramp(0x00, 4))}}, Poll(0x50), {{0x51, 0, 5, Cat({0x00}, Ramp(0x04, 4))}}, Poll(0x51)},
       {}},
      {"an empty board write sends nothing", 4096, BoardWrite({0x10, 0x00}, {}), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.size);
    Call call;
    // The temporary control interface is released at the end of this statement, and that is when
    // the last page is polled. Comparing the transfers while an interface still lived would miss
    // the final poll.
    EXPECT_EQ(c.send(*rig.Control().Get(), call), S_OK);
    EXPECT_EQ(rig.wires->transfers, c.transfers);
    // The expectation covers the full 256 bytes: what was delivered, then the untouched fill.
    const Bytes expected = Cat(c.delivered, Bytes(call.read.size() - c.delivered.size(), 0xEE));
    EXPECT_EQ(call.read, expected) << "bytes read land in the caller's buffer, nothing beyond";
    EXPECT_EQ(rig.errors.str(), "");
  }
}

TEST(Requests, APageSetForTheChipTakesThePlaceOfTheOneItsSizeSuggests) {
  // 4096 bytes alone would give 32-byte pages, and the four bytes at 6 would go out in one
  // message. With pages of 8 they are cut at address 8 into two and two.
  Rig rig(4096, 8);
  Call call;
  EXPECT_EQ(BoardWrite({0x06, 0x00}, Ramp(0x00, 4))(*rig.Control().Get(), call), S_OK);
  EXPECT_EQ(
      rig.wires->transfers,
      (std::vector<SentTransfer>{
          {{0x50, 0, 4, {0x00, 0x06, 0x00, 0x01}}}, Poll(0x50), {{0x50, 0, 4, {0x00, 0x08, 0x02, 0x03}}}, Poll(0x50)}));
}

TEST(Requests, DeviceCountFollowsTheEepromsAcknowledge) {
  struct Case {
    int probeError;
    bool answered;  // S_OK with a count, or a failed request
    std::uint8_t count;
  };
  // ENXIO and EREMOTEIO are how adapters report a missing acknowledge, so they mean no EEPROM:
  // success with a count of 0. ENODEV means the adapter itself is gone, so the request fails and
  // the count keeps its initial 0xFF.
  const Case cases[] = {{0, true, 1}, {ENXIO, true, 0}, {EREMOTEIO, true, 0}, {ENODEV, false, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probeError);
    Rig rig;
    // The wires take one entry for each transfer in order, and 0 lets that transfer succeed.
    rig.wires->transferErrors = {c.probeError};
    Call call;
    const HRESULT hr = DeviceEnum()(*rig.Control().Get(), call);
    if (c.answered) {
      EXPECT_EQ(hr, S_OK);
    } else {
      EXPECT_TRUE(FAILED(hr)) << "a vanished bus is not an empty one";
    }
    EXPECT_EQ(call.count, c.count);
  }
}

TEST(Requests, FailuresOnTheBusFailTheRequest) {
  struct Case {
    const char* name;
    int openError;
    std::vector<int> transferErrors;
    Send send;
    std::size_t transfers;  // how many reached the bus
    const char* says;       // the line on the error stream, after "i2c: /fake/i2c-3: "
  };
  // The position in the error list picks the step that fails. Writing 8 bytes at 0x1F puts one
  // byte before the page end at 0x20 and seven after it: the first transfer is that byte, the
  // second the poll, the third the next page. So {0, ENODEV} breaks the poll and {0, 0, EREMOTEIO}
  // the second page.
  const Case cases[] = {
      {"no permission on the node", EACCES, {}, BoardRead({0, 0}, 1), 0, nullptr},
      {"node missing: i2c-dev not loaded or the adapter gone", ENOENT, {}, I2CRead(0xA0, {0, 0}, 1), 0, nullptr},
      {"device does not acknowledge a read",
       0,
       {ENXIO},
       I2CRead(0xA2, {0, 0}, 64),
       1,
       "the transfer to 0x51 failed: No such device or address"},
      {"device does not acknowledge a write",
       0,
       {EREMOTEIO},
       BoardWrite({0, 0}, {1}),
       1,
       "the transfer to 0x50 failed: Remote I/O error"},
      {"adapter times out",
       0,
       {ETIMEDOUT},
       I2CWrite(0x10, {0x07}, {0x80}),
       1,
       "the transfer to 0x08 failed: Connection timed out"},
      {"bus vanished after it was opened",
       0,
       {ENODEV},
       BoardRead({0, 0}, 1),
       1,
       "the transfer to 0x50 failed: No such device"},
      {"bus vanished while polling before the next page",
       0,
       {0, ENODEV},
       BoardWrite({0x1F, 0, 0, 0}, Ramp(0, 8)),
       2,
       "the transfer to 0x50 failed: No such device"},
      {"a later page of a board write fails",
       0,
       {0, 0, EREMOTEIO},
       BoardWrite({0x1F, 0, 0, 0}, Ramp(0, 8)),
       3,
       "the transfer to 0x50 failed: Remote I/O error"},
      {"firmware version is not reachable over I2C", 0, {}, FirmwareVersion(), 0, nullptr},
      {"a block the decoder refuses", 0, {}, I2CRead(0xA0, {1, 2, 3}, 1), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.wires->openError = c.openError;
    rig.wires->transferErrors = c.transferErrors;
    Call call;
    EXPECT_TRUE(FAILED(c.send(*rig.Control().Get(), call)));
    // Also shows that a failed transfer is not repeated and that nothing follows it: a refused
    // page write is not even polled.
    EXPECT_EQ(rig.wires->transfers.size(), c.transfers);
    EXPECT_EQ(call.read[0], 0xEE) << "a failed read delivers nothing";
    // Null where this table makes no claim about the message. The texts for a bus that cannot be
    // opened are checked in a test of their own below.
    if (c.says) {
      EXPECT_EQ(rig.errors.str(), std::string("i2c: /fake/i2c-3: ") + c.says + "\n");
    }
  }
}

TEST(Requests, WhatCannotBeMappedOntoTheChipIsRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    std::uint32_t size;
    Send send;
    const char* says;
  };
  // The limits in numbers: two address bytes reach 65536 bytes, so a chip of 131072 is refused. A
  // read of 20 bytes from 0xFA covers 250 to 269 in a chip that ends at 255. A write of 241 bytes
  // from 0xFF10 (65296) ends at 65536, one past the last byte. DSP address 0x8000 is 32768, the
  // first byte outside.
  const Case cases[] = {
      {"no size set", 0, BoardRead({0, 0}, 1), "size is not known"},
      {"no size set, device count", 0, DeviceEnum(), "size is not known"},
      {"no size set, I2C path", 0, I2CRead(0xA0, {0}, 1), "size is not known"},
      {"beyond two address bytes", 131072, BoardRead({0, 0}, 1), "cannot be addressed"},
      {"two sub-address bytes for a 24C02", 256, I2CWrite(0xA0, {0x00, 0x10}, {1}), "sub-address of 2"},
      {"one sub-address byte for a 24C32", 4096, I2CRead(0xA0, {0x10}, 1), "sub-address of 1"},
      {"one sub-address byte for the DSP EEPROM", 256, I2CRead(0xA2, {0x10}, 64), "sub-address of 1"},
      {"a read running past a 24C02's end, where it would wrap", 256, BoardRead({0xFA, 0x00}, 20),
       "bytes 250 to 269 lie outside the EEPROM of 256 bytes"},
      {"a board address beyond 16 bits", 65536, BoardRead({0x00, 0x00, 0x01, 0x00}, 1), "outside"},
      {"a write whose last byte passes the chip's end", 65536, BoardWrite({0x10, 0xFF, 0, 0}, Ramp(0, 241)), "outside"},
      {"a DSP page beyond 32 KiB", 256, I2CRead(0xA2, {0x80, 0x00}, 64), "outside the EEPROM of 32768 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.size);
    Call call;
    EXPECT_TRUE(FAILED(c.send(*rig.Control().Get(), call)));
    // Checked after the interface is gone, so a poll at release would show here as well.
    EXPECT_TRUE(rig.wires->transfers.empty());
    EXPECT_NE(rig.errors.str().find(c.says), std::string::npos) << rig.errors.str();
    EXPECT_NE(rig.errors.str().find("/fake/i2c-3: "), std::string::npos) << rig.errors.str();
    // Besides the reason, the message must name the node and tell the user that the chip was not
    // touched.
    EXPECT_NE(rig.errors.str().find("nothing was sent"), std::string::npos) << rig.errors.str();
  }
}

TEST(Requests, AWriteReturnsOnceTheChipAcknowledgesAgain) {
  Rig rig;
  // The write, two polls the chip ignores while it stores the page, then its answer.
  rig.wires->transferErrors = {0, ENXIO, ENXIO, 0};
  Call call;
  EXPECT_EQ(BoardWrite({0x00, 0x01}, {0xA5})(*rig.Control().Get(), call), S_OK);
  // One write and three polls. The polls run as the temporary interface lets go of the bus, so
  // they are complete by this line.
  EXPECT_EQ(rig.wires->transfers.size(), 4u);
  // The first poll starts without a wait; only the two unanswered ones are each followed by a 500
  // us pause.
  EXPECT_EQ(rig.clock->polledUs, 2 * 500u);
  EXPECT_EQ(rig.errors.str(), "");
}

TEST(Requests, AChipStillBusyAfter25MsFailsTheNextTransferOrTheReleaseWithAMessage) {
  // The message gives the address as a number: the bytes {0x00, 0x01}, low first, are 256.
  const std::string busy = "i2c: /fake/i2c-3: the EEPROM at 0x50 was still busy 25 ms after a page write at byte 256\n";
  {
    Rig rig;
    rig.wires->transferErrors = {0};
    // Keeps the leading 0 for the write and fills the other 199 entries with ENXIO, far more than
    // the polls that fit into 25 ms, so the chip never answers.
    rig.wires->transferErrors.resize(200, ENXIO);
    // Kept in a variable so that the bus stays open between the write and the read. A temporary
    // would poll at its release and hide that the write itself returns first.
    auto control = rig.Control();
    Call call;
    EXPECT_EQ(BoardWrite({0x00, 0x01}, {0xA5})(*control.Get(), call), S_OK) << "the write cycle runs on";
    // The write has returned without a single poll. The wait is put off until the bus is needed
    // again or let go, so a caller's S_OK does not yet mean the page is stored.
    EXPECT_EQ(rig.wires->transfers.size(), 1u);
    // The read has to wait for the page first. When that wait runs out, the read fails without
    // being sent.
    EXPECT_TRUE(FAILED(BoardRead({0x00, 0x00}, 4)(*control.Get(), call)));
    // Polls at 0, 0.5, ... 25 ms: the last one at the limit, none after it, and no read.
    EXPECT_EQ(rig.wires->transfers.size(), 1u + 51u);
    EXPECT_EQ(rig.wires->transfers.back(), Poll(0x50));
    // 51 polls have 50 pauses between them: 50 times 500 us is the full 25 ms.
    EXPECT_EQ(rig.clock->polledUs, 50 * 500u);
    EXPECT_EQ(rig.errors.str(), busy);
  }
  Rig rig;
  rig.wires->transferErrors = {0};
  rig.wires->transferErrors.resize(200, ENXIO);
  Call call;
  // The write has already reported its result when the release polls, and a release has no way to
  // return a failure. The line on the error stream is then the only sign of it.
  BoardWrite({0x00, 0x01}, {0xA5})(*rig.Control().Get(), call);
  EXPECT_EQ(rig.wires->transfers.size(), 1u + 51u) << "the last page is polled when the bus is let go";
  EXPECT_EQ(rig.errors.str(), busy);
}

// What QEMU's emulated ICH9 SMBus controller reports: every SMBus transfer, no plain I2C.
constexpr unsigned long kIch9Functions = 0x1fff8008;

// The fields are address, direction, command, kind of transfer and block length. A send byte has
// no data of its own: its one byte travels as the command.
SmbusCall SendByte(std::uint16_t a, std::uint8_t b) { return {a, I2C_SMBUS_WRITE, b, I2C_SMBUS_BYTE, 0}; }
SmbusCall ReceiveByte(std::uint16_t a) { return {a, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, 0}; }
// Lists only the command byte. The data byte, here the low half of a chip address, does not appear
// in the expected call.
SmbusCall WriteByteData(std::uint16_t a, std::uint8_t c) { return {a, I2C_SMBUS_WRITE, c, I2C_SMBUS_BYTE_DATA, 0}; }
// `n` counts the bytes that follow the command byte, so a low address byte sent ahead of the data
// is included.
SmbusCall BlockWrite(std::uint16_t a, std::uint8_t c, std::uint8_t n) {
  return {a, I2C_SMBUS_WRITE, c, I2C_SMBUS_I2C_BLOCK_DATA, n};
}
std::vector<SmbusCall> Times(std::size_t n, const SmbusCall& call) { return std::vector<SmbusCall>(n, call); }
std::vector<SmbusCall> Cat(std::vector<SmbusCall> a, const std::vector<SmbusCall>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Requests, AnSmbusOnlyAdapterCarriesTheSameBytesInSmbusTransfers) {
  struct Case {
    const char* name;
    std::uint32_t size;
    Send send;
    std::vector<SmbusCall> calls;
  };
  // A DSP address has two bytes but the command holds only the high one, so the low one leads the
  // block. 64 bytes from 0x0040 go out as 30, 30 and 4, which makes lengths 31, 31 and 5 at 0x40,
  // 0x5E and 0x7C. Each block starts a store of its own and is polled even though all lie in one
  // page. Reads set the chip's address pointer once and then receive byte after byte, relying on
  // the chip to advance it.
  const Case cases[] = {
      {"24C02 read: send byte of the address, then receive bytes", 256, BoardRead({0x10, 0x00}, 4),
       Cat({SendByte(0x50, 0x10)}, Times(4, ReceiveByte(0x50)))},
      {"24C16 read in the second block", 2048, I2CRead(0xA0, {0x01, 0x23}, 2),
       Cat({SendByte(0x51, 0x23)}, Times(2, ReceiveByte(0x51)))},
      {"24C32 read: write byte data of the high and low address byte", 4096, BoardRead({0x23, 0x01}, 3),
       Cat({WriteByteData(0x50, 0x01)}, Times(3, ReceiveByte(0x50)))},
      {"24C02 write: I2C block writes cut at the 8-byte page, each polled",
       256,
       BoardWrite({0x06, 0x00}, Ramp(0, 10)),
       {BlockWrite(0x50, 0x06, 2), ReceiveByte(0x50), BlockWrite(0x50, 0x08, 8), ReceiveByte(0x50)}},
      {"DSP page: the low address byte leads the block, 30 data bytes a block at most",
       256,
       I2CWrite(0xA2, {0x00, 0x40}, Ramp(0, 64)),
       {BlockWrite(0x51, 0x00, 31), ReceiveByte(0x51), BlockWrite(0x51, 0x00, 31), ReceiveByte(0x51),
        BlockWrite(0x51, 0x00, 5), ReceiveByte(0x51)}},
      {"channel decoder registers read from the pointer on", 256, I2CRead(0x10, {0x3C}, 6),
       Cat({SendByte(0x08, 0x3C)}, Times(6, ReceiveByte(0x08)))},
      {"channel decoder registers written in one block",
       256,
       I2CWrite(0x10, {0x3C}, Ramp(0, 6)),
       {BlockWrite(0x08, 0x3C, 6)}},
      {"device count: receive byte", 256, DeviceEnum(), {ReceiveByte(0x50)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.size);
    // In time although the rig already exists, because the adapter is not opened before the first
    // request.
    rig.wires->functions = kIch9Functions;
    Call call;
    EXPECT_EQ(c.send(*rig.Control().Get(), call), S_OK) << rig.errors.str();
    EXPECT_EQ(rig.wires->smbus, c.calls);
    EXPECT_EQ(rig.errors.str(), "");
  }
  // The same bytes reach the chip: a block write of the DSP page lands whole.
  Rig rig(256);
  rig.wires->functions = kIch9Functions;
  // The call lists above hold lengths but no data. A real model at the DSP address shows that the
  // address bytes and the three pieces join up in the chip's memory.
  auto dsp = std::make_shared<EepromModel>(EepromModel::k24C256, 0x51, *rig.clock);
  rig.wires->devices = {dsp};
  Call call;
  EXPECT_EQ(I2CWrite(0xA2, {0x12, 0x40}, Ramp(0x30, 64))(*rig.Control().Get(), call), S_OK);
  EXPECT_EQ(Bytes(dsp->memory.begin() + 0x1240, dsp->memory.begin() + 0x1280), Ramp(0x30, 64));
  // Reads the page back over the same SMBus path. The model is still busy after a page until its
  // clock has moved on, so this also relies on the poll at the end of the write.
  EXPECT_EQ(I2CRead(0xA2, {0x12, 0x40}, 64)(*rig.Control().Get(), call), S_OK);
  EXPECT_EQ(Bytes(call.read.begin(), call.read.begin() + 64), Ramp(0x30, 64));
}

TEST(Requests, AnAdapterWithoutTheTransfersARequestNeedsRefusesItBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    unsigned long functions;
    Send send;
    const char* says;
  };
  // Enough to set a two-byte chip address and receive bytes, but with no way to write a block.
  const unsigned long readsOnly = I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_WRITE_BYTE_DATA;
  // The needs follow from the request: a read of the default 4096-byte chip takes write byte data
  // for its two address bytes and receive byte for the data, the device count takes receive byte
  // alone. The last case could send its blocks but never poll the chip afterwards, so it must be
  // refused before the first block, not after it.
  const Case cases[] = {
      {"quick commands only: a read", I2C_FUNC_SMBUS_QUICK, BoardRead({0x10, 0x00}, 4),
       "the adapter has no plain I2C transfers (I2C_FUNCS 0x00010000) and lacks the SMBus write byte data, "
       "receive byte this read needs; nothing was sent"},
      {"quick commands only: the device count", I2C_FUNC_SMBUS_QUICK, DeviceEnum(),
       "lacks the SMBus receive byte this read needs; nothing was sent"},
      {"reads only: a write", readsOnly, BoardWrite({0x10, 0x00}, {1, 2}),
       "lacks the SMBus I2C block write this write needs; nothing was sent"},
      {"no acknowledge poll: a write", I2C_FUNC_SMBUS_WRITE_I2C_BLOCK, I2CWrite(0xA2, {0, 0}, Ramp(0, 64)),
       "lacks the SMBus receive byte this read needs; nothing was sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.wires->functions = c.functions;
    Call call;
    EXPECT_TRUE(FAILED(c.send(*rig.Control().Get(), call)));
    // Both records are checked, since an adapter without plain I2C must not be sent an ordinary
    // transfer as a fallback either.
    EXPECT_TRUE(rig.wires->smbus.empty());
    EXPECT_TRUE(rig.wires->transfers.empty());
    EXPECT_NE(rig.errors.str().find(std::string("i2c: /fake/i2c-3: ")), std::string::npos);
    EXPECT_NE(rig.errors.str().find(c.says), std::string::npos) << rig.errors.str();
  }
  // An adapter that cannot say what it can do is not used.
  Rig rig;
  // Failing to tell its functions counts as failing to open, so the message is the one for an open
  // error.
  rig.wires->functionsError = ENOTTY;
  Call call;
  EXPECT_TRUE(FAILED(BoardRead({0, 0}, 1)(*rig.Control().Get(), call)));
  EXPECT_TRUE(rig.wires->transfers.empty());
  EXPECT_NE(rig.errors.str().find("i2c: cannot open /fake/i2c-3: Inappropriate ioctl"), std::string::npos)
      << rig.errors.str();
}

TEST(Requests, FirmwareVersionAnswersNotImplementedWithoutOpeningTheBus) {
  Rig rig;
  Call call;
  EXPECT_EQ(FirmwareVersion()(*rig.Control().Get(), call), E_NOTIMPL);
  // The answer does not depend on the adapter: it is the same where the node is missing or may not
  // be opened.
  EXPECT_EQ(rig.wires->opens, 0);
}

TEST(Requests, OpenFailureIsExplainedOncePerBusAndReason) {
  Rig rig;
  Call call;
  rig.wires->openError = EACCES;
  auto control = rig.Control();
  // Each of the three requests fails on its own, yet only the first one explains it.
  for (int i = 0; i < 3; ++i) BoardRead({0, 0}, 1)(*control.Get(), call);
  rig.wires->openError = ENOENT;
  BoardRead({0, 0}, 1)(*rig.Control().Get(), call);
  // A second new interface with the same reason: what has been said is remembered beyond a single
  // interface, otherwise each operation would repeat the line.
  BoardRead({0, 0}, 1)(*rig.Control().Get(), call);

  std::vector<std::string> lines;
  std::istringstream text(rig.errors.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // Five failed requests and two reasons give two lines. The assertion also guards the indexing
  // below.
  ASSERT_EQ(lines.size(), 2u) << rig.errors.str();
  EXPECT_NE(lines[0].find("/fake/i2c-3"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Permission denied"), std::string::npos) << lines[0];
  // The two reasons need different help: missing permission points to udev, a missing node to
  // loading the i2c-dev module.
  EXPECT_NE(lines[0].find("udev"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("modprobe i2c-dev"), std::string::npos) << lines[1];
}

TEST(Requests, AnOperationOpensTheBusOnceAndClosesItWithItsInterface) {
  Rig rig;
  Call call;
  {
    auto control = rig.Control();
    EXPECT_EQ(rig.wires->opens, 0) << "opened at the first request, not before";
    BoardRead({0, 0}, 1)(*control.Get(), call);
    // The second request uses the bus the first one opened, so an operation of many transfers
    // keeps one opening from start to end.
    BoardRead({1, 0}, 1)(*control.Get(), call);
    EXPECT_EQ(rig.wires->opens, 1);
  }
  // Holds only after the block has ended, as it is the release of the interface that closes the
  // bus.
  EXPECT_EQ(rig.wires->closes, 1);
  // A bus that failed to open is tried again by the next request.
  rig.wires->openError = EACCES;
  auto control = rig.Control();
  EXPECT_TRUE(FAILED(BoardRead({0, 0}, 1)(*control.Get(), call)));
  rig.wires->openError = 0;
  // The same interface recovers: a failed opening is not remembered as its final state.
  EXPECT_EQ(BoardRead({0, 0}, 1)(*control.Get(), call), S_OK);
  // One opening in the block above and one just now. The refused attempt between them is not
  // counted, so `opens` tells successful openings only.
  EXPECT_EQ(rig.wires->opens, 2);
}

}  // namespace
