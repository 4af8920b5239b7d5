// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/com/hresult.h"

// The board driver's side of its three private property sets: one check of
// a request's blocks, at the boundary, before any device model sees it.
// Shared by every provider that stands in for the board driver.
namespace proto {

enum class Kind {
  I2CRead,
  I2CWrite,
  DeviceEnum,
  BoardRead,
  BoardWrite,
  FirmwareVersion,
  Malformed,  // never returned by a successful Decode; for logs
};

const char* KindName(Kind kind);  // "I2CRead", ..., "Malformed"
bool KindFromName(const char* name, Kind* kind);

// A request with every buffer handle resolved to memory the caller
// registered, each within its registered length.
struct Request {
  Kind kind = Kind::Malformed;
  std::uint8_t deviceAddress = 0;      // I2C: 8-bit bus address
  std::vector<std::uint8_t> address;   // sub-address (I2C, MSB first) or address bytes (board, LSB first)
  std::uint8_t* readBuffer = nullptr;  // I2CRead, BoardRead: readLength bytes
  std::uint32_t readLength = 0;
  const std::uint8_t* writeBuffer = nullptr;  // I2CWrite, BoardWrite: writeLength bytes
  std::uint32_t writeLength = 0;
  std::uint8_t* deviceCount = nullptr;  // DeviceEnum: the byte to fill
  std::uint8_t enumDataByte = 0;        // DeviceEnum: the data block's byte
  std::uint8_t* answer = nullptr;       // FirmwareVersion: the 8-byte data block
};

// S_OK and *out filled, or E_INVALIDARG for a block of the wrong length, an
// unknown set, Id or Flags, a sub-address or address length out of range,
// or a handle that does not resolve within its registered length; E_POINTER
// for a missing block. A transfer of 0 bytes may carry handle 0.
HRESULT Decode(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength, Request* out);

// How one 4-byte pointer field of a block becomes memory of `length` bytes:
// null when it does not. The field lies inside the property or data block.
using FieldResolver = std::function<std::uint8_t*(std::uint8_t* field, std::uint32_t length)>;

// The same check with the pointer fields read by `resolve`, for a side of
// the channel whose fields hold something other than buffer handles.
HRESULT Decode(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength, Request* out,
               const FieldResolver& resolve);

}  // namespace proto
