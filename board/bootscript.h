// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>

// Chip class 0 boot script: 8-byte entries from offset 0, each a 32-bit
// kind word and a 32-bit value, little-endian.
constexpr std::uint32_t kIdEntryWord = 0x00012000;  // value: vendor ID low half, board ID high half
constexpr std::uint32_t kEndEntryWord = 6;
constexpr std::uint32_t kConfigRegionStart = 192;  // 0xC0: where a configuration-only image goes
constexpr std::size_t kBootScriptSpan = 256;       // entries at 0, 8, ..., 248

struct BootScriptIds {
  bool found = false;  // an ID entry was met
  bool valid = false;  // an end entry followed some ID entry
  // From the last ID entry met.
  std::uint16_t vendorId = 0;
  std::uint16_t boardId = 0;
  std::uint8_t idPosition = 0;  // the entry's offset + 4, where the IDs lie
};

// Walks the entries of the chip's first 256 bytes (`image` holds them).
BootScriptIds WalkBootScript(const std::uint8_t* image);

// Whether the ID entry's kind word stands at some 4-byte-aligned offset of
// the first `length` bytes; this is how an image shows it carries a script.
bool HasIdEntryWord(const std::uint8_t* image, std::size_t length);
