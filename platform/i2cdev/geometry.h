// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How a serial EEPROM of the 24C family is addressed on the bus.
namespace i2cdev {

struct EepromGeometry {
  std::uint32_t size = 0;          // bytes; 0: not addressable (see BoardEepromGeometry)
  std::uint32_t addressBytes = 0;  // sent after the device address, high first
  std::uint32_t pageBytes = 0;     // a write wraps inside one of these
};

// The byte `address` of a chip at 7-bit `base`: the device address that
// holds it and the address bytes. Chips with one address byte take the
// higher address bits as block bits in the device address (24C04..24C16).
struct ChipLocation {
  std::uint16_t device = 0;
  std::vector<std::uint8_t> addressBytes;
};
ChipLocation Locate(const EepromGeometry& geometry, std::uint16_t base, std::uint32_t address);

// The board EEPROM of `size` bytes as the dialog has it: up to 256 bytes one
// address byte, up to 2 KiB one byte with block bits, larger two bytes. Page
// size from the size (8, 16, 32, 64 or 128 bytes) unless `pageBytes` is
// given (not 0). Size 0 for a size that cannot be addressed safely, with
// the reason in *why.
EepromGeometry BoardEepromGeometry(std::uint32_t size, std::uint32_t pageBytes, std::string* why);

// A page size a chip can have: a power of two up to 256 bytes.
bool IsPageSize(std::uint32_t bytes);

// The 32 KiB DSP EEPROM behind the channel decoder.
constexpr EepromGeometry kDspEepromGeometry{32768, 2, 64};

}  // namespace i2cdev
