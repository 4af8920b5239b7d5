// SPDX-License-Identifier: MIT
#include "platform/proto/decode.h"

#include <array>
#include <cstring>

#include "platform/bufferhandle.h"
#include "platform/bytes.h"
#include "platform/com/guid.h"

namespace proto {
namespace {

// {FBB1C466-BE03-470F-9A8F-A2AA0FA2C0EE}
const GUID kI2CTransferSet{0xFBB1C466, 0xBE03, 0x470F, {0x9A, 0x8F, 0xA2, 0xAA, 0x0F, 0xA2, 0xC0, 0xEE}};
// {8EE0EBA8-7DA6-4AA9-BD80-87E76B8ADBC8}
const GUID kBoardAccessSet{0x8EE0EBA8, 0x7DA6, 0x4AA9, {0xBD, 0x80, 0x87, 0xE7, 0x6B, 0x8A, 0xDB, 0xC8}};
// {B0368021-01B9-4D8B-82B6-169603191816}
const GUID kFirmwareVersionSet{0xB0368021, 0x01B9, 0x4D8B, {0x82, 0xB6, 0x16, 0x96, 0x03, 0x19, 0x18, 0x16}};

// The values of the flags field that the decoders accept; the device count and the firmware
// version can only be got.
constexpr std::uint32_t kGet = 1;
constexpr std::uint32_t kSet = 2;

// The start that every property block shares: the set's GUID at 0, the id at 16 and the flags at
// 20.
constexpr std::uint32_t kHeaderLength = 24;
constexpr std::uint32_t kTransferPropertyLength = 48;
constexpr std::uint32_t kEnumPropertyLength = 40;
// A transfer's data block holds a pointer field at 0 and its length at 4, which only a write
// reads.
constexpr std::uint32_t kTransferDataLength = 8;
constexpr std::uint32_t kEnumDataLength = 1;
constexpr std::uint32_t kFirmwareDataLength = 8;

// Fixed values that a board request carries at offsets 24 and 28 and, for transfers only, at 30.
constexpr std::uint32_t kSelectorA = 0x1000;
constexpr std::uint16_t kSelectorB = 0;
constexpr std::uint8_t kSelectorC = 1;

// In the order of Kind, because KindName and KindFromName turn index into value by a cast. A new
// kind needs its name at the same place, with Malformed kept last.
const std::array<const char*, 7> kNames = {"I2CRead",    "I2CWrite",        "DeviceEnum", "BoardRead",
                                           "BoardWrite", "FirmwareVersion", "Malformed"};

// A request's pointer field: it must resolve to the whole length. An empty
// transfer touches nothing, so it may go without a buffer.
bool ResolveField(std::uint8_t* block, std::size_t offset, std::uint32_t length, const FieldResolver& resolve,
                  std::uint8_t** out) {
  *out = resolve(block + offset, length);
  return *out != nullptr || length == 0;
}

// The resolver used when Decode is given none: the field holds a little-endian buffer handle,
// which must cover `length` bytes.
std::uint8_t* ByHandle(std::uint8_t* field, std::uint32_t length) {
  return static_cast<std::uint8_t*>(bufferhandle::Resolve(bytes::GetU32le(field), length));
}

bool Blocks(std::uint32_t propertyLength, std::uint32_t wantProperty, std::uint32_t dataLength,
            std::uint32_t wantData) {
  // Both lengths must match exactly; a longer block is refused as a shorter one is.
  return propertyLength == wantProperty && dataLength == wantData;
}

// The read or write part of a transfer request: a read fills the buffer
// that the property block names at `readBuffer` (its length at
// `readBuffer` + 4); a write takes its data from the WriteBlock in the data
// block only, whatever the read fields of the property say.
HRESULT DecodeTransfer(std::uint8_t* p, std::uint8_t* data, std::uint32_t flags, std::size_t readBuffer, Kind readKind,
                       Kind writeKind, const FieldResolver& resolve, Request* r) {
  // Both callers have already limited flags to kGet and kSet, so what is not a get is a set.
  if (flags == kGet) {
    r->kind = readKind;
    r->readLength = bytes::GetU32le(p + readBuffer + 4);
    return ResolveField(p, readBuffer, r->readLength, resolve, &r->readBuffer) ? S_OK : E_INVALIDARG;
  }
  r->kind = writeKind;
  r->writeLength = bytes::GetU32le(data + 4);
  // ResolveField hands out a writable pointer while the request keeps a const one, so a local
  // stands between them.
  std::uint8_t* write = nullptr;
  if (!ResolveField(data, 0, r->writeLength, resolve, &write)) return E_INVALIDARG;
  r->writeBuffer = write;
  return S_OK;
}

HRESULT DecodeI2C(std::uint8_t* p, std::uint32_t propertyLength, std::uint8_t* data, std::uint32_t dataLength,
                  std::uint32_t id, std::uint32_t flags, const FieldResolver& resolve, Request* out) {
  if (id != 0 || (flags != kGet && flags != kSet)) return E_INVALIDARG;
  // Must come before the reads below: Decode has only made sure of the 24 bytes of the header, and
  // the fields here reach up to byte 44.
  if (!Blocks(propertyLength, kTransferPropertyLength, dataLength, kTransferDataLength)) return E_INVALIDARG;
  const std::uint32_t subLength = bytes::GetU32le(p + 32);
  if (subLength < 1 || subLength > 2) return E_INVALIDARG;
  std::uint8_t* sub = nullptr;
  if (!ResolveField(p, 28, subLength, resolve, &sub) || !sub) return E_INVALIDARG;

  // Filled as a local and moved out only at the end, so a refused request leaves *out as it was.
  Request r;
  r.deviceAddress = p[24];
  // The sub-address is copied, while the transfer buffers stay pointers into memory that must
  // outlive the request.
  r.address.assign(sub, sub + subLength);
  // A read's pointer field is at 36, so its length is taken from 40.
  if (DecodeTransfer(p, data, flags, 36, Kind::I2CRead, Kind::I2CWrite, resolve, &r) != S_OK) return E_INVALIDARG;
  *out = std::move(r);
  return S_OK;
}

HRESULT DecodeBoardAccess(std::uint8_t* p, std::uint32_t propertyLength, std::uint8_t* data, std::uint32_t dataLength,
                          std::uint32_t id, std::uint32_t flags, const FieldResolver& resolve, Request* out) {
  // The smaller of this set's two layouts. It covers the selectors, which are read before the id
  // decides on the exact length.
  if (propertyLength < kEnumPropertyLength) return E_INVALIDARG;
  if (bytes::GetU32le(p + 24) != kSelectorA || bytes::GetU16le(p + 28) != kSelectorB) return E_INVALIDARG;

  Request r;
  if (id == 0) {
    if (flags != kGet) return E_INVALIDARG;
    if (!Blocks(propertyLength, kEnumPropertyLength, dataLength, kEnumDataLength)) return E_INVALIDARG;
    // The field at 32 names a single byte, into which the device count is to be written.
    if (!ResolveField(p, 32, 1, resolve, &r.deviceCount)) return E_INVALIDARG;
    r.kind = Kind::DeviceEnum;
    r.enumDataByte = data[0];
    *out = std::move(r);
    return S_OK;
  }
  if (id != 1 || (flags != kGet && flags != kSet)) return E_INVALIDARG;
  // Rules out the 40-byte layout that passed the first check, as a transfer's fields run up to
  // byte 48.
  if (!Blocks(propertyLength, kTransferPropertyLength, dataLength, kTransferDataLength)) return E_INVALIDARG;
  if (p[30] != kSelectorC) return E_INVALIDARG;
  const std::uint32_t addressLength = bytes::GetU32le(p + 36);
  // Only 2 or 4 bytes are taken. As the length is never 0, ResolveField cannot let a null address
  // through to the copy below.
  if (addressLength != 2 && addressLength != 4) return E_INVALIDARG;
  std::uint8_t* address = nullptr;
  if (!ResolveField(p, 32, addressLength, resolve, &address)) return E_INVALIDARG;
  r.address.assign(address, address + addressLength);
  // The address field at 32 and its length at 36 push the read fields to 40 and 44, the last 8
  // bytes of the block.
  if (DecodeTransfer(p, data, flags, 40, Kind::BoardRead, Kind::BoardWrite, resolve, &r) != S_OK) return E_INVALIDARG;
  *out = std::move(r);
  return S_OK;
}

HRESULT DecodeFirmwareVersion(std::uint32_t propertyLength, std::uint8_t* data, std::uint32_t dataLength,
                              std::uint32_t id, std::uint32_t flags, Request* out) {
  if (id != 1 || flags != kGet) return E_INVALIDARG;
  if (!Blocks(propertyLength, kHeaderLength, dataLength, kFirmwareDataLength)) return E_INVALIDARG;
  Request r;
  r.kind = Kind::FirmwareVersion;
  // There is no pointer field to resolve: the answer goes straight into the caller's data block,
  // which must live as long as the request is used.
  r.answer = data;
  *out = std::move(r);
  return S_OK;
}

}  // namespace

const char* KindName(Kind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A value outside the enumeration is named Malformed too, so a log line never reads past the
  // table.
  return index < kNames.size() ? kNames[index] : kNames.back();
}

// Matches the whole name, case included, and leaves *kind alone when nothing fits. "Malformed" is
// accepted like the others.
bool KindFromName(const char* name, Kind* kind) {
  if (!name) return false;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (std::strcmp(name, kNames[i]) == 0) {
      *kind = static_cast<Kind>(i);
      return true;
    }
  }
  return false;
}

HRESULT Decode(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength, Request* out) {
  return Decode(property, propertyLength, data, dataLength, out, ByHandle);
}

HRESULT Decode(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength, Request* out,
               const FieldResolver& resolve) {
  if (!property || !data || !out) return E_POINTER;
  // The set, id and flags read below take up exactly these 24 bytes; each decoder then checks the
  // full length for its own layout.
  if (propertyLength < kHeaderLength) return E_INVALIDARG;
  auto* p = static_cast<std::uint8_t*>(property);
  auto* d = static_cast<std::uint8_t*>(data);
  const GUID set = GUID::FromBytes(p);
  const std::uint32_t id = bytes::GetU32le(p + 16);
  const std::uint32_t flags = bytes::GetU32le(p + 20);
  // The set picks the decoder, and the same id means different things in each: 1 is a transfer for
  // the board set, the version for the firmware set and an error for I2C.
  if (set == kI2CTransferSet) return DecodeI2C(p, propertyLength, d, dataLength, id, flags, resolve, out);
  if (set == kBoardAccessSet) return DecodeBoardAccess(p, propertyLength, d, dataLength, id, flags, resolve, out);
  if (set == kFirmwareVersionSet) return DecodeFirmwareVersion(propertyLength, d, dataLength, id, flags, out);
  return E_INVALIDARG;
}

}  // namespace proto
