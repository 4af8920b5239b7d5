// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>

// Chip class 1 image: a 40-byte header (signature "MMH" at 1..3, vendor ID
// at 12, board ID at 14, checksum at 36) and a START block within the
// first 256 bytes.
constexpr std::size_t kBslHeaderLength = 40;
constexpr std::size_t kBslVendorIdOffset = 12;
constexpr std::size_t kBslChecksumOffset = 36;
constexpr std::uint8_t kLastStartMarkerPosition = 250;
constexpr int kNoStartBlockOffset = 64;  // taken when the chip's START block is not valid
// No ID read of the current board has looked for its START block. A found
// block never stands at 0, where the header's signature is.
constexpr int kStartBlockUnknown = 0;
// The last ID read found no header signature on the chip, so it could not
// look for the START block either.
constexpr int kStartBlockNoHeader = -1;

// `image` holds at least the 4 bytes of offsets 0..3.
bool HasBslSignature(const std::uint8_t* image);

// Sum modulo 2^32 of the seven 32-bit words at 8..32 of a header of at
// least 40 bytes.
std::uint32_t BslHeaderChecksum(const std::uint8_t* header);
void StoreBslHeaderChecksum(std::uint8_t* header);

// The first position 0..250 of the five bytes "START" within the first
// `length` bytes of `image`; false when there is none.
bool FindStartMarker(const std::uint8_t* image, std::size_t length, std::uint8_t* position);
