// SPDX-License-Identifier: MIT
// The class-0 boot-script walk over the chip's first 256 bytes, and the
// search for an ID entry in a file of any length.
#include <array>
#include <cstdint>
#include <cstring>

#include "board/bootscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kBootScriptSpan> chip{};
  std::memcpy(chip.data(), data, size < chip.size() ? size : chip.size());
  const BootScriptIds ids = WalkBootScript(chip.data());
  if (ids.valid && !ids.found) __builtin_trap();  // valid means an ID entry was met
  HasIdEntryWord(data, size);
  return 0;
}
