// SPDX-License-Identifier: MIT
#include "board/bslimage.h"

#include <cstring>

#include "platform/bytes.h"

namespace {
// Recognizes a class 1 image, computes its header checksum and finds its START block, working on
// bytes the caller already holds.
constexpr char kStartMarker[] = "START";
constexpr std::size_t kStartMarkerLength = 5;
}  // namespace

bool HasBslSignature(const std::uint8_t* image) { return image[1] == 0x4D && image[2] == 0x4D && image[3] == 0x48; }

std::uint32_t BslHeaderChecksum(const std::uint8_t* header) {
  std::uint32_t sum = 0;
  for (std::size_t offset = 8; offset <= 32; offset += 4) sum += bytes::GetU32le(header + offset);
  return sum;
}

void StoreBslHeaderChecksum(std::uint8_t* header) {
  // The word at 36 lies outside the summed 8..32, so storing twice gives the same value.
  bytes::PutU32le(header + kBslChecksumOffset, BslHeaderChecksum(header));
}

bool FindStartMarker(const std::uint8_t* image, std::size_t length, std::uint8_t* position) {
  // The second limit keeps the compare inside `image`: a length of 100 stops at position 95.
  for (std::size_t p = 0; p <= kLastStartMarkerPosition && p + kStartMarkerLength <= length; ++p) {
    if (std::memcmp(image + p, kStartMarker, kStartMarkerLength) == 0) {
      *position = static_cast<std::uint8_t>(p);
      return true;
    }
  }
  return false;
}
