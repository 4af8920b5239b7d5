// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>

#include "driver/boardfacts.h"

class IFeedback;
struct DeviceRecord;

// How the board-EEPROM transfers of one operation reach the chip, decided
// from its settings when it starts.
struct BoardPath {
  bool i2c = false;
  // I2C: sub-address bytes, 1 (size up to 256) or 2, high byte first.
  // Device access: address bytes, 2 or 4 (wide addressing), low byte first.
  std::uint32_t addressLength = 2;
  std::uint32_t chunk = 1;  // bytes per request: 1, or 241 with wide addressing
  // I2C without "Override PCI config. space": writes leave EEPROM addresses
  // 0..15, the PCI configuration region, alone.
  bool protectsPciConfig = false;
};

// `size` the board EEPROM size as set; `device` the current one, or null.
BoardPath ChooseBoardPath(bool i2c, std::int32_t size, const DeviceRecord* device, bool overridePci);

// Shows "<verb> beyond address 0x.. is not supported with N-byte addresses"
// (caption "Error") and gives true when a transfer ending at `end` would
// need addresses the path's width cannot carry; such a transfer would wrap
// round to address 0 and touch bytes it was not meant for.
bool RefuseAddressWrap(IFeedback& feedback, const BoardPath& path, std::uint64_t end, const char* verb);

// How many leading bytes of a `count`-byte write at `start` the path leaves
// out: those that would land in the PCI configuration region.
std::uint32_t LeftOutBytes(const BoardPath& path, std::uint32_t start, std::uint32_t count);

// Sub-address bytes of an I2C transfer at `address` (its low 16 bits), high
// byte first; only the first `path.addressLength` bytes are sent.
std::array<std::uint8_t, 2> I2CSubAddress(const BoardPath& path, std::uint32_t address);
