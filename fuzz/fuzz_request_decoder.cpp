// SPDX-License-Identifier: MIT
// The simulator's request decoder and device models: the input is a
// property block and a data block; its pointer fields may name one of a few
// registered buffers (handles are small numbers) or anything else.
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/requests.h"
#include "platform/bufferhandle.h"
#include "platform/bytes.h"
#include "platform/proto/decode.h"
#include "platform/sim/bench.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t propertyLength = data[0] % 64;
  const std::size_t dataLength = data[1] % 16;
  if (size < 2 + propertyLength + dataLength) return 0;
  std::vector<std::uint8_t> property(data + 2, data + 2 + propertyLength);
  std::vector<std::uint8_t> block(data + 2 + propertyLength, data + 2 + propertyLength + dataLength);

  std::uint8_t small[2] = {0, 0};
  std::vector<std::uint8_t> large(300, 0xA5);
  bufferhandle::Scoped a(small, sizeof small);
  bufferhandle::Scoped b(large.data(), large.size());

  // Pointer fields holding 1 or 2 name the two buffers.
  auto patch = [&](std::vector<std::uint8_t>& bytesOf, std::size_t offset) {
    if (offset + 4 > bytesOf.size()) return;
    const std::uint32_t v = bytes::GetU32le(&bytesOf[offset]);
    if (v == 1) bytes::PutU32le(&bytesOf[offset], a.handle());
    if (v == 2) bytes::PutU32le(&bytesOf[offset], b.handle());
  };
  if (property.size() >= 16) {
    const GUID set = GUID::FromBytes(property.data());
    if (set == req::kI2CTransferSet) {
      patch(property, req::off::kSubAddress);
      patch(property, req::off::kI2CReadBuffer);
    } else if (set == req::kBoardAccessSet) {
      patch(property, req::off::kCountOrAddress);
      patch(property, req::off::kBoardReadBuffer);
    }
  }
  patch(block, req::off::kWriteBuffer);

  proto::Request request;
  proto::Decode(property.data(), static_cast<std::uint32_t>(property.size()), block.data(),
                static_cast<std::uint32_t>(block.size()), &request);

  static std::unique_ptr<sim::Bench> bench = [] {
    auto made = sim::Bench::Default();
    made->GetLog().SetRecording(false);
    return made;
  }();
  bench->GetBoard(0).Handle(property.data(), static_cast<std::uint32_t>(property.size()), block.data(),
                            static_cast<std::uint32_t>(block.size()));
  return 0;
}
