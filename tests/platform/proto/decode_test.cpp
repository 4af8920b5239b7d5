// SPDX-License-Identifier: MIT
#include "platform/proto/decode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/requests.h"
#include "platform/bytes.h"

namespace {

using Block = std::vector<std::uint8_t>;

// Copies a builder's fixed-size array into a vector, because the malformed cases below have to
// shorten or lengthen a block, which an array cannot do.
template <std::size_t N>
Block ToBlock(const std::array<std::uint8_t, N>& a) {
  return Block(a.begin(), a.end());
}

// Takes both blocks as lvalues on purpose: a decoded request can point into the data block, as the
// firmware answer does, so the block has to outlive the call.
HRESULT DecodeBlocks(Block& property, Block& data, proto::Request* out) {
  return proto::Decode(property.data(), static_cast<std::uint32_t>(property.size()), data.data(),
                       static_cast<std::uint32_t>(data.size()), out);
}

// Buffers registered for the test's length, as a caller of the channel keeps them.
struct Buffers {
  // The arrays are declared ahead of the Scoped members. They are therefore initialised first and,
  // as members are destroyed in reverse order, each handle goes away while its bytes still exist.
  std::uint8_t sub[2] = {0x12, 0x34};
  std::uint8_t address[4] = {0x78, 0x56, 0x34, 0x12};
  std::uint8_t read[16] = {};
  std::uint8_t write[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // A single registered byte, which also serves as the too-short buffer for a four-byte address in
  // the malformed cases.
  std::uint8_t count = 0xFF;
  bufferhandle::Scoped hSub{sub, sizeof sub};
  bufferhandle::Scoped hAddress{address, sizeof address};
  bufferhandle::Scoped hRead{read, sizeof read};
  bufferhandle::Scoped hWrite{write, sizeof write};
  bufferhandle::Scoped hCount{&count, 1};
};

TEST(Decode, ValidRequestsGiveTheirFields) {
  Buffers b;
  // One Request is reused for all six decodes, so fields from an earlier request must be
  // overwritten. The address shows it: two bytes after the I2C read, then exactly one after the
  // I2C write, not three.
  proto::Request r;

  Block p = ToBlock(req::BuildI2CRead(0xA2, b.hSub.handle(), 2, b.hRead.handle(), 16));
  Block d(8, 0xEE);  // a read's data block is not looked at
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::I2CRead);
  EXPECT_EQ(r.deviceAddress, 0xA2);
  // The sub-address is compared by content, while the read buffer is compared by pointer: the
  // request must refer to the caller's own memory, not to a copy of it.
  EXPECT_EQ(r.address, (Block{0x12, 0x34}));
  EXPECT_EQ(r.readBuffer, b.read);
  EXPECT_EQ(r.readLength, 16u);

  p = ToBlock(req::BuildI2CWrite(0x10, b.hSub.handle(), 1));
  d = ToBlock(req::BuildWriteBlock(b.hWrite.handle(), 6));
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::I2CWrite);
  EXPECT_EQ(r.deviceAddress, 0x10);
  EXPECT_EQ(r.address, (Block{0x12}));
  EXPECT_EQ(r.writeBuffer, b.write);
  EXPECT_EQ(r.writeLength, 6u);

  p = ToBlock(req::BuildDeviceEnum(b.hCount.handle()));
  // An enumeration carries a one-byte data block, unlike the eight bytes of the other kinds, and
  // that byte must reach enumDataByte unchanged.
  d = Block{0xFE};
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::DeviceEnum);
  EXPECT_EQ(r.deviceCount, &b.count);
  EXPECT_EQ(r.enumDataByte, 0xFE);

  p = ToBlock(req::BuildBoardRead(b.hAddress.handle(), 4, b.hRead.handle(), 10));
  d = Block(8, 0);
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::BoardRead);
  // Address bytes come out in buffer order with no byte swapping. The board write below claims a
  // length of 2 on the same buffer and gets just the first two, 0x78 and 0x56.
  EXPECT_EQ(r.address, (Block{0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(r.readBuffer, b.read);
  EXPECT_EQ(r.readLength, 10u);

  p = ToBlock(req::BuildBoardWrite(b.hAddress.handle(), 2));
  d = ToBlock(req::BuildWriteBlock(b.hWrite.handle(), 16));
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::BoardWrite);
  EXPECT_EQ(r.address, (Block{0x78, 0x56}));
  EXPECT_EQ(r.writeBuffer, b.write);
  EXPECT_EQ(r.writeLength, 16u);

  p = ToBlock(req::BuildFirmwareVersion());
  d = Block(8, 0);
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.kind, proto::Kind::FirmwareVersion);
  // The answer points into the data block itself, so it stays valid only until d is reassigned or
  // resized.
  EXPECT_EQ(r.answer, d.data());
}

TEST(Decode, EmptyTransfersNeedNoBuffer) {
  Buffers b;
  proto::Request r;
  // Handle 0 is accepted here because the length is 0 too. With a length of 16 the same handle is
  // refused, as the null buffer cases in MalformedBlocksAreRefused show.
  Block p = ToBlock(req::BuildBoardRead(b.hAddress.handle(), 2, 0, 0));
  Block d(8, 0);
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.readLength, 0u);

  p = ToBlock(req::BuildI2CWrite(0xA0, b.hSub.handle(), 1));
  d = ToBlock(req::BuildWriteBlock(0, 0));
  ASSERT_EQ(DecodeBlocks(p, d, &r), S_OK);
  EXPECT_EQ(r.writeLength, 0u);
}

struct MalformedCase {
  std::string name;
  // Fills both blocks with a valid request, then spoils one thing, so a refusal can be traced to
  // that one change.
  std::function<void(Buffers&, Block& property, Block& data)> make;
};

// Overwrites four bytes in little-endian order without a bounds check, so offset + 4 must not
// exceed the block's size. PutU32(p, 40, 17) turns bytes 40 to 43 into 11 00 00 00 in hex.
void PutU32(Block& block, std::size_t offset, std::uint32_t value) { bytes::PutU32le(block.data() + offset, value); }

// This and the five helpers after it build well-formed requests as starting points. If one stopped
// being valid, the cases built on it would still pass, but for the wrong reason.
void I2CRead(Buffers& b, Block& p, Block& d) {
  p = ToBlock(req::BuildI2CRead(0xA0, b.hSub.handle(), 2, b.hRead.handle(), 16));
  d = Block(8, 0);
}
void I2CWrite(Buffers& b, Block& p, Block& d) {
  p = ToBlock(req::BuildI2CWrite(0xA0, b.hSub.handle(), 2));
  d = ToBlock(req::BuildWriteBlock(b.hWrite.handle(), 16));
}
void BoardRead(Buffers& b, Block& p, Block& d) {
  p = ToBlock(req::BuildBoardRead(b.hAddress.handle(), 4, b.hRead.handle(), 16));
  d = Block(8, 0);
}
void BoardWrite(Buffers& b, Block& p, Block& d) {
  p = ToBlock(req::BuildBoardWrite(b.hAddress.handle(), 2));
  d = ToBlock(req::BuildWriteBlock(b.hWrite.handle(), 16));
}
void DeviceEnum(Buffers& b, Block& p, Block& d) {
  p = ToBlock(req::BuildDeviceEnum(b.hCount.handle()));
  d = Block{0};
}
void Firmware(Buffers&, Block& p, Block& d) {
  p = ToBlock(req::BuildFirmwareVersion());
  d = Block(8, 0);
}

TEST(Decode, MalformedBlocksAreRefused) {
  const std::vector<MalformedCase> cases = {
      {"I2C property one byte short",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         // Together with the next case this pins the property length exactly: 47 and 49 bytes are
         // both refused, so a longer block is not quietly accepted.
         p.pop_back();
       }},
      {"I2C property one byte long",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         p.push_back(0);
       }},
      {"I2C data block of 1 byte",
       [](Buffers& b, Block& p, Block& d) {
         I2CWrite(b, p, d);
         // One byte is the right size for an enumeration but not for an I2C transfer; the enum
         // case with eight bytes checks the reverse mix-up.
         d.resize(1);
       }},
      {"enum property of 48 bytes",
       [](Buffers& b, Block& p, Block& d) {
         DeviceEnum(b, p, d);
         p.resize(48);
       }},
      {"enum data of 8 bytes",
       [](Buffers& b, Block& p, Block& d) {
         DeviceEnum(b, p, d);
         d.resize(8);
       }},
      {"board read property of 40 bytes",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         p.resize(40);
       }},
      {"firmware property of 48 bytes",
       [](Buffers& b, Block& p, Block& d) {
         Firmware(b, p, d);
         p.resize(48);
       }},
      {"firmware data of 4 bytes",
       [](Buffers& b, Block& p, Block& d) {
         Firmware(b, p, d);
         d.resize(4);
       }},
      {"property shorter than a header",
       [](Buffers& b, Block& p, Block& d) {
         Firmware(b, p, d);
         // The set, Id and Flags fill bytes 0 to 23, so 23 bytes cut the last byte of Flags.
         p.resize(23);
       }},
      {"unknown set",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         // Flipping one bit guarantees a different set, whatever the byte held before.
         p[0] ^= 1;
       }},
      {"I2C Id 1",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         PutU32(p, 16, 1);
       }},
      {"I2C Flags 3",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         PutU32(p, 20, 3);
       }},
      {"I2C Flags 0",
       [](Buffers& b, Block& p, Block& d) {
         I2CWrite(b, p, d);
         PutU32(p, 20, 0);
       }},
      {"enum with Flags set",
       [](Buffers& b, Block& p, Block& d) {
         DeviceEnum(b, p, d);
         PutU32(p, 20, 2);
       }},
      {"board-access Id 2",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         PutU32(p, 16, 2);
       }},
      {"firmware Id 0",
       [](Buffers& b, Block& p, Block& d) {
         Firmware(b, p, d);
         PutU32(p, 16, 0);
       }},
      {"firmware Flags set",
       [](Buffers& b, Block& p, Block& d) {
         Firmware(b, p, d);
         PutU32(p, 20, 2);
       }},
      {"SelectorA wrong",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         PutU32(p, 24, 0x1001);
       }},
      {"SelectorB wrong",
       [](Buffers& b, Block& p, Block& d) {
         BoardWrite(b, p, d);
         // Sets one byte rather than calling PutU32, since a four-byte write at 28 would also
         // change SelectorC at 30 and spoil two fields at once.
         p[28] = 1;
       }},
      {"SelectorC wrong",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         p[30] = 0;
       }},
      {"enum SelectorA wrong",
       [](Buffers& b, Block& p, Block& d) {
         DeviceEnum(b, p, d);
         PutU32(p, 24, 0);
       }},
      {"sub-address length 0",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         PutU32(p, 32, 0);
       }},
      {"sub-address length 3",
       [](Buffers& b, Block& p, Block& d) {
         I2CWrite(b, p, d);
         PutU32(p, 32, 3);
       }},
      {"address length 3",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         // Three bytes would fit the four registered, so it is the length rule that must refuse
         // this, not the buffer check. Lengths 2 and 4 are the ones accepted above.
         PutU32(p, 36, 3);
       }},
      {"address length 1",
       [](Buffers& b, Block& p, Block& d) {
         BoardWrite(b, p, d);
         PutU32(p, 36, 1);
       }},
      {"I2C read length past its buffer",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         // One more than the 16 bytes registered, the smallest overrun there is.
         PutU32(p, 40, 17);
       }},
      {"board read length past its buffer",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         PutU32(p, 44, 17);
       }},
      {"write length past its buffer",
       [](Buffers& b, Block& p, Block& d) {
         BoardWrite(b, p, d);
         PutU32(d, 4, 17);
       }},
      {"huge read length",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         // The largest 32-bit length would wrap a bounds check that adds to it in 32 bits:
         // 0xFFFFFFFF + 1 gives 0, which looks as if it fits.
         PutU32(p, 40, 0xFFFFFFFF);
       }},
      {"null sub-address",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         PutU32(p, 28, 0);
       }},
      {"null read buffer",
       [](Buffers& b, Block& p, Block& d) {
         I2CRead(b, p, d);
         PutU32(p, 36, 0);
       }},
      {"null write buffer",
       [](Buffers& b, Block& p, Block& d) {
         I2CWrite(b, p, d);
         PutU32(d, 0, 0);
       }},
      {"null address bytes",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         PutU32(p, 32, 0);
       }},
      {"null count byte",
       [](Buffers& b, Block& p, Block& d) {
         DeviceEnum(b, p, d);
         PutU32(p, 32, 0);
       }},
      {"unregistered handle",
       [](Buffers& b, Block& p, Block& d) {
         BoardWrite(b, p, d);
         PutU32(d, 0, 0xFFFFFFF0);
       }},
      {"address handle of a shorter buffer",
       [](Buffers& b, Block& p, Block& d) {
         BoardRead(b, p, d);
         PutU32(p, 32, b.hCount.handle());  // 1 byte registered, 4 claimed
       }},
  };
  for (const auto& c : cases) {
    // Fresh buffers, blocks and request for each case keep a spoiled block or an earlier result
    // from leaking into the next one.
    Buffers b;
    Block p, d;
    c.make(b, p, d);
    proto::Request r;
    const HRESULT hr = DecodeBlocks(p, d, &r);
    EXPECT_TRUE(FAILED(hr)) << c.name;
    // Failing is not enough: the kind must also read Malformed, so code that looks at the request
    // alone cannot take it for a usable one.
    EXPECT_EQ(r.kind, proto::Kind::Malformed) << c.name;
  }
}

TEST(Decode, MissingBlocksAreRefused) {
  Buffers b;
  Block p, d;
  I2CRead(b, p, d);
  proto::Request r;
  // The lengths given are those of a valid I2C read, leaving the null pointer as the sole reason
  // to refuse.
  EXPECT_TRUE(FAILED(proto::Decode(nullptr, 48, d.data(), 8, &r)));
  EXPECT_TRUE(FAILED(proto::Decode(p.data(), 48, nullptr, 8, &r)));
  EXPECT_TRUE(FAILED(proto::Decode(p.data(), 48, d.data(), 8, nullptr)));
}

TEST(Decode, KindNamesGoBothWays) {
  // The loop relies on Malformed being the last enumerator and on the values running from 0
  // without gaps; a kind added after it would go untested.
  for (int i = 0; i <= static_cast<int>(proto::Kind::Malformed); ++i) {
    const auto kind = static_cast<proto::Kind>(i);
    proto::Kind back = proto::Kind::I2CRead;
    ASSERT_TRUE(proto::KindFromName(proto::KindName(kind), &back)) << i;
    EXPECT_EQ(back, kind);
  }
  EXPECT_STREQ(proto::KindName(proto::Kind::BoardWrite), "BoardWrite");
  proto::Kind k;
  // Names match by exact case, and an empty or null name is reported as unknown. k stays
  // uninitialised because just the return value is examined.
  EXPECT_FALSE(proto::KindFromName("boardwrite", &k));
  EXPECT_FALSE(proto::KindFromName("", &k));
  EXPECT_FALSE(proto::KindFromName(nullptr, &k));
}

}  // namespace
