// SPDX-License-Identifier: MIT
#include "board/boardpath.h"

#include <algorithm>
#include <cstdio>

#include "driver/devicepath.h"
#include "driver/feedback.h"

// Works out how a board EEPROM transfer addresses the chip and which bytes it leaves alone.
// ChooseBoardPath fixes address width, chunk and PCI protection once; the other functions derive
// the wrap limit, the skipped bytes and the sub-address from that BoardPath.
BoardPath ChooseBoardPath(bool i2c, std::int32_t size, const DeviceRecord* device, bool overridePci) {
  BoardPath path;
  path.i2c = i2c;
  if (path.i2c) {
    path.protectsPciConfig = !overridePci;
    path.addressLength = static_cast<std::uint32_t>(size) <= 256 ? 1 : 2;
  } else if (IsWideAddressing(device)) {
    path.addressLength = 4;
    path.chunk = kWideChunk;
  }
  return path;
}

bool RefuseAddressWrap(IFeedback& feedback, const BoardPath& path, std::uint64_t end, const char* verb) {
  const std::uint64_t capacity = std::uint64_t{1} << (8 * path.addressLength);
  // `end` is exclusive: with one address byte, 256 still passes and 257 is refused.
  if (end <= capacity) return false;
  char text[96];
  std::snprintf(text, sizeof text, "%s beyond address 0x%llX is not supported with %u-byte addresses", verb,
                static_cast<unsigned long long>(capacity - 1), path.addressLength);
  feedback.ShowMessage({MessageKind::Error, text, "Error", ""});
  return true;
}

std::uint32_t LeftOutBytes(const BoardPath& path, std::uint32_t start, std::uint32_t count) {
  if (!path.protectsPciConfig || start >= kPciConfigEnd) return 0;
  // The test above keeps this unsigned subtraction from wrapping; 8 bytes at 12 leave out 4.
  return std::min(kPciConfigEnd - start, count);
}

std::array<std::uint8_t, 2> I2CSubAddress(const BoardPath& path, std::uint32_t address) {
  const auto high = static_cast<std::uint8_t>(address >> 8);
  const auto low = static_cast<std::uint8_t>(address);
  if (path.addressLength == 1) return {low, 0};
  return {high, low};
}
