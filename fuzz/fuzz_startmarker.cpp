// SPDX-License-Identifier: MIT
// The "START" search of a class-1 image file.
#include <cstdint>
#include <cstring>

#include "board/bslimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t position = 0;
  if (FindStartMarker(data, size, &position)) {
    if (position > kLastStartMarkerPosition || position + 5u > size || std::memcmp(data + position, "START", 5) != 0)
      __builtin_trap();
  }
  return 0;
}
