// SPDX-License-Identifier: MIT
#include "platform/i2cdev/geometry.h"

namespace i2cdev {
namespace {

// Turns a chip's size into the way it is addressed, and an address in it into the bytes for the
// bus. BoardEepromGeometry checks size and page and picks the address width; Locate then relies on
// that width being 1 or 2.
constexpr std::uint32_t kMaxOneByteBlocks = 8;  // three block bits in the device address
constexpr std::uint32_t kMaxTwoByteSize = 0x10000;
constexpr std::uint32_t kMaxPage = 256;

// The page of the usual chip of that size: 24C02 8, 24C16 16, 24C32/64 32,
// 24C128/256 64, 24C512 128.
std::uint32_t UsualPage(std::uint32_t size) {
  if (size <= 256) return 8;
  if (size <= 2048) return 16;
  if (size <= 8192) return 32;
  if (size <= 32768) return 64;
  return 128;
}

}  // namespace

// A power of two has one bit set, which the mask clears: 64 & 63 is 0, but 48 & 47 is 32, so 48 is
// refused.
bool IsPageSize(std::uint32_t bytes) { return bytes != 0 && bytes <= kMaxPage && (bytes & (bytes - 1)) == 0; }

ChipLocation Locate(const EepromGeometry& geometry, std::uint16_t base, std::uint32_t address) {
  const std::uint32_t bits = 8 * geometry.addressBytes;
  ChipLocation at;
  // With one address byte, base 0x50 and address 0x123 give device 0x51 and byte 0x23. The address
  // must lie below the chip's size, or further bits would change the device address.
  at.device = static_cast<std::uint16_t>(base | (address >> bits));
  // Counts down for high byte first: 0x1234 in two bytes gives 0x12, 0x34.
  for (std::uint32_t i = geometry.addressBytes; i-- > 0;)
    at.addressBytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  return at;
}

EepromGeometry BoardEepromGeometry(std::uint32_t size, std::uint32_t pageBytes, std::string* why) {
  if (size == 0) {
    *why = "the board EEPROM's size is not known";
    return {};
  }
  if (size > kMaxTwoByteSize) {
    *why = "a board EEPROM of " + std::to_string(size) +
           " bytes cannot be addressed with two address bytes (65536 at most)";
    return {};
  }
  if (pageBytes != 0 && !IsPageSize(pageBytes)) {
    *why = "a page of " + std::to_string(pageBytes) + " bytes: the page is a power of two up to 256";
    return {};
  }
  // The limit is 256 * 8 = 2048: a chip of 2048 bytes still takes one address byte, one of 4096
  // takes two.
  const std::uint32_t addressBytes = size <= 256 * kMaxOneByteBlocks ? 1 : 2;
  return {size, addressBytes, pageBytes != 0 ? pageBytes : UsualPage(size)};
}

}  // namespace i2cdev
