// SPDX-License-Identifier: MIT
#include "platform/proto/pointerfields.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "driver/requests.h"
#include "platform/bytes.h"
#include "platform/proto/decode.h"

namespace {

using Property = req::TransferProperty;

std::uint32_t FieldAt(const Property& p, std::size_t offset) { return bytes::GetU32le(p.data() + offset); }

// A board read whose address and read buffer are registered: the driver's
// side gets their addresses, where they fit 4 bytes, and the caller's
// handles come back. An address above 4 GiB is refused, never cut.
TEST(PointerFields, HandlesBecomeAddressesForOneCallAndComeBack) {
  std::uint8_t address[2] = {0x34, 0x12};
  std::uint8_t read[8] = {};
  bufferhandle::Scoped a(address, sizeof address), r(read, sizeof read);
  Property p = req::BuildBoardRead(a.handle(), sizeof address, r.handle(), sizeof read);
  std::array<std::uint8_t, req::kTransferDataLength> data{};
  const Property before = p;
  const bool fits =
      reinterpret_cast<std::uintptr_t>(address) <= UINT32_MAX && reinterpret_cast<std::uintptr_t>(read) <= UINT32_MAX;
  {
    proto::CPointerFields fields;
    const HRESULT result =
        fields.ToAddresses(p.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength);
    if (fits) {
      ASSERT_EQ(result, S_OK);
      EXPECT_EQ(FieldAt(p, req::off::kCountOrAddress), reinterpret_cast<std::uintptr_t>(address));
      EXPECT_EQ(FieldAt(p, req::off::kBoardReadBuffer), reinterpret_cast<std::uintptr_t>(read));
      // The driver's side turns them into handles of its own and back.
      proto::CPointerFields driverSide;
      ASSERT_EQ(driverSide.ToHandles(p.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength),
                S_OK);
      proto::Request request;
      ASSERT_EQ(proto::Decode(p.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength, &request),
                S_OK);
      EXPECT_EQ(request.readBuffer, read);
      EXPECT_EQ(request.address, (std::vector<std::uint8_t>{0x34, 0x12}));
    } else {
      EXPECT_EQ(result, E_INVALIDARG);
      EXPECT_EQ(p, before) << "a refused request is left as it was";
    }
  }
  EXPECT_EQ(p, before);
}

TEST(PointerFields, AHandleNobodyRegisteredIsRefusedAndChangesNothing) {
  std::uint8_t address[2] = {};
  bufferhandle::Scoped a(address, sizeof address);
  Property p = req::BuildBoardRead(a.handle(), sizeof address, 0x7FFF0000u, 8);
  std::array<std::uint8_t, req::kTransferDataLength> data{};
  const Property before = p;
  proto::CPointerFields fields;
  EXPECT_EQ(fields.ToAddresses(p.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength),
            E_INVALIDARG);
  EXPECT_EQ(p, before);
}

}  // namespace
