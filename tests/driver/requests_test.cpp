// SPDX-License-Identifier: MIT
#include "driver/requests.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/proto/decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The three set GUIDs in their in-memory form, written out by hand.
const Bytes kI2CSet = {0x66, 0xC4, 0xB1, 0xFB, 0x03, 0xBE, 0x0F, 0x47, 0x9A, 0x8F, 0xA2, 0xAA, 0x0F, 0xA2, 0xC0, 0xEE};
// In memory the first three GUID fields are stored lowest byte first, so A8 EB E0 8E is
// 0x8EE0EBA8; the last eight bytes stand in written order.
const Bytes kBoardSet = {0xA8, 0xEB, 0xE0, 0x8E, 0xA6, 0x7D, 0xA9, 0x4A,
                         0xBD, 0x80, 0x87, 0xE7, 0x6B, 0x8A, 0xDB, 0xC8};
const Bytes kFirmwareSet = {0x21, 0x80, 0x36, 0xB0, 0xB9, 0x01, 0x8B, 0x4D,
                            0x82, 0xB6, 0x16, 0x96, 0x03, 0x19, 0x18, 0x16};

// Lowest byte first whatever the host's byte order: 0x1000 becomes 00 10 00 00.
Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

// offset -> bytes; every byte of a block outside the fields must be zero.
using Fields = std::map<std::size_t, Bytes>;

// Marks the bytes the fields account for, then requires zero in the others, so a stray or
// uninitialised byte is caught. It returns void because googletest's ASSERT macros need that; a
// failed ASSERT leaves this function, not the calling test.
void ExpectBlock(const std::uint8_t* block, std::size_t length, const Fields& fields, const char* what) {
  std::vector<bool> covered(length, false);
  for (const auto& [offset, bytes] : fields) {
    ASSERT_LE(offset + bytes.size(), length) << what;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      EXPECT_EQ(block[offset + i], bytes[i]) << what << " byte " << offset + i;
      covered[offset + i] = true;
    }
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (!covered[i]) {
      EXPECT_EQ(block[i], 0) << what << " unset byte " << i;
    }
  }
}

// The eight bytes of the two handles all differ, so swapped handles or a wrong byte order show up.
constexpr req::Handle kH1 = 0xA1B2C3D4, kH2 = 0x0F1E2D3C;

TEST(Requests, EachBlockHoldsItsFieldsAtTheirOffsetsAndZeroElsewhere) {
  struct Case {
    const char* name;
    Bytes property;
    Fields propertyFields;
    Bytes data;  // empty: the request has no data block of its own
    Fields dataFields;
  };
  // Generic because the builders return blocks of different sizes; copying them to vectors lets
  // one table hold them.
  auto bytesOf = [](const auto& block) { return Bytes(block.begin(), block.end()); };
  // Reads carry the buffer handle and length in the property block, at 36 and 40 for I2C and at 40
  // and 44 for the board EEPROM. Writes carry them in a separate data block, so those property
  // bytes must be zero. Offsets left out of a row are checked for zero too: the I2C device address
  // is one byte at 24, so 25 to 27 must be clear.
  const Case cases[] = {
      {"I2C read",
       bytesOf(req::BuildI2CRead(0xA2, kH1, 2, kH2, 64)),
       {{0, kI2CSet},
        {16, U32(0)},
        {20, U32(1)},
        {24, {0xA2}},
        {28, U32(kH1)},
        {32, U32(2)},
        {36, U32(kH2)},
        {40, U32(64)}},
       {},
       {}},
      {"I2C write",
       bytesOf(req::BuildI2CWrite(0x10, kH1, 1)),
       {{0, kI2CSet}, {16, U32(0)}, {20, U32(2)}, {24, {0x10}}, {28, U32(kH1)}, {32, U32(1)}},
       bytesOf(req::BuildWriteBlock(kH2, 6)),
       {{0, U32(kH2)}, {4, U32(6)}}},
      {"device enumeration",
       bytesOf(req::BuildDeviceEnum(kH1)),
       {{0, kBoardSet}, {16, U32(0)}, {20, U32(1)}, {24, U32(0x1000)}, {28, {0, 0}}, {32, U32(kH1)}},
       {},
       {}},
      {"board-EEPROM read",
       bytesOf(req::BuildBoardRead(kH1, 4, kH2, 241)),
       {{0, kBoardSet},
        {16, U32(1)},
        {20, U32(1)},
        {24, U32(0x1000)},
        {28, {0, 0}},
        {30, {1}},
        {32, U32(kH1)},
        {36, U32(4)},
        {40, U32(kH2)},
        {44, U32(241)}},
       {},
       {}},
      {"board-EEPROM write",
       bytesOf(req::BuildBoardWrite(kH1, 2)),
       {{0, kBoardSet},
        {16, U32(1)},
        {20, U32(2)},
        {24, U32(0x1000)},
        {28, {0, 0}},
        {30, {1}},
        {32, U32(kH1)},
        {36, U32(2)},
        {44, U32(0)}},
       bytesOf(req::BuildWriteBlock(kH2, 1)),
       {{0, U32(kH2)}, {4, U32(1)}}},
      {"firmware version",
       bytesOf(req::BuildFirmwareVersion()),
       {{0, kFirmwareSet}, {16, U32(1)}, {20, U32(1)}},
       {},
       {}},
  };
  // Looked up by case name with at(), which throws for an unknown key, so a new case needs an
  // entry here as well.
  const std::map<std::string, std::size_t> lengths = {{"I2C read", 48},           {"I2C write", 48},
                                                      {"device enumeration", 40}, {"board-EEPROM read", 48},
                                                      {"board-EEPROM write", 48}, {"firmware version", 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.property.size(), lengths.at(c.name));
    ExpectBlock(c.property.data(), c.property.size(), c.propertyFields, "property");
    if (!c.data.empty()) ExpectBlock(c.data.data(), c.data.size(), c.dataFields, "data");
  }
}

// Stands in for the driver: decodes each request while its buffers are
// still registered, and keeps what it saw.
class DecodingControl : public IKsControl {
 public:
  HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
  // The object lives on the test's stack, so reference counting is a stub and Release never
  // deletes.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  HRESULT KsProperty(void* propertyBlock, std::uint32_t propertyBlockLength, void* dataBlock,
                     std::uint32_t dataBlockLength, std::uint32_t*) override {
    auto* bytes = static_cast<std::uint8_t*>(dataBlock);
    // Copied during the call, because the caller's data block need not outlive it.
    data.assign(bytes, bytes + dataBlockLength);
    propertyLength = propertyBlockLength;
    // The decoder's result becomes the result of the request, so a block that cannot be decoded
    // makes the sending call fail its assertion.
    return proto::Decode(propertyBlock, propertyBlockLength, dataBlock, dataBlockLength, &request);
  }
  proto::Request request;
  Bytes data;
  std::uint32_t propertyLength = 0;
};

TEST(Requests, TheDriverSideDecodesWhatTheSendHelpersSend) {
  DecodingControl control;
  std::uint8_t sub[2] = {0x7F, 0xC0};
  std::uint8_t page[64] = {};
  const std::uint8_t values[6] = {1, 2, 3, 4, 5, 6};
  // Four bytes, lowest first: 45 23 01 00. The board write further down passes a length of 2 and
  // so sends 45 23 alone.
  const auto address = req::BoardAddressBytes(0x00012345);
  std::uint8_t chunk[241] = {};
  std::uint8_t count = 0xFF;

  ASSERT_EQ(req::SendI2CRead(control, 0xA2, sub, 2, page, 64), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::I2CRead);
  EXPECT_EQ(control.request.deviceAddress, 0xA2);
  EXPECT_EQ(control.request.address, (Bytes{0x7F, 0xC0}));
  // Compares pointers, not contents: the handle in the block must lead back to the very buffer the
  // caller passed.
  EXPECT_EQ(control.request.readBuffer, page);
  EXPECT_EQ(control.request.readLength, 64u);
  // A read still passes a data block, here eight zero bytes, although its result goes to the
  // buffer named in the property block.
  EXPECT_EQ(control.data, Bytes(8, 0));

  ASSERT_EQ(req::SendI2CWrite(control, 0x10, sub, 1, values, 6), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::I2CWrite);
  // The length of 1 limits the sub-address to its first byte, although the array holds two.
  EXPECT_EQ(control.request.address, (Bytes{0x7F}));
  EXPECT_EQ(control.request.writeBuffer, values);
  EXPECT_EQ(control.request.writeLength, 6u);

  ASSERT_EQ(req::SendDeviceEnum(control, &count, 0xFE), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::DeviceEnum);
  EXPECT_EQ(control.request.deviceCount, &count);
  // The third argument must arrive in the data block, apart from the count buffer, which is
  // reached through its handle.
  EXPECT_EQ(control.request.enumDataByte, 0xFE);
  EXPECT_EQ(control.propertyLength, 40u);

  ASSERT_EQ(req::SendBoardRead(control, address.data(), 4, chunk, 241), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::BoardRead);
  EXPECT_EQ(control.request.address, (Bytes{0x45, 0x23, 0x01, 0x00}));
  EXPECT_EQ(control.request.readBuffer, chunk);
  EXPECT_EQ(control.request.readLength, 241u);
  EXPECT_EQ(control.data, Bytes(8, 0));

  ASSERT_EQ(req::SendBoardWrite(control, address.data(), 2, chunk, 18), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::BoardWrite);
  EXPECT_EQ(control.request.address, (Bytes{0x45, 0x23}));
  EXPECT_EQ(control.request.writeBuffer, chunk);
  EXPECT_EQ(control.request.writeLength, 18u);

  // Sent directly with a 24-byte property block. The answer comes back in the data block itself,
  // so no buffer handle is involved.
  req::Header firmware = req::BuildFirmwareVersion();
  std::uint8_t answer[8] = {};
  ASSERT_EQ(control.KsProperty(firmware.data(), 24, answer, 8, nullptr), S_OK);
  EXPECT_EQ(control.request.kind, proto::Kind::FirmwareVersion);
  EXPECT_EQ(control.request.answer, answer);

  // Handles registered for the sends above must be gone once the calls return, or they would
  // outlast the stack buffers they refer to.
  EXPECT_EQ(bufferhandle::LiveCount(), 0u);
}

}  // namespace
