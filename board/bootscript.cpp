// SPDX-License-Identifier: MIT
#include "board/bootscript.h"

#include "platform/bytes.h"

namespace {
constexpr std::size_t kEntrySize = 8;
}  // namespace

BootScriptIds WalkBootScript(const std::uint8_t* image) {
  BootScriptIds ids;
  std::size_t entry = 0;
  while (entry < kBootScriptSpan) {
    if (bytes::GetU32le(image + entry) != kIdEntryWord) {
      entry += kEntrySize;
      continue;
    }
    ids.found = true;
    ids.vendorId = bytes::GetU16le(image + entry + 4);
    ids.boardId = bytes::GetU16le(image + entry + 6);
    ids.idPosition = static_cast<std::uint8_t>(entry + 4);
    // Entries up to the end entry belong to this ID entry; the walk goes on
    // after it, or stops when there is none.
    std::size_t next = entry + kEntrySize;
    while (next < kBootScriptSpan && bytes::GetU32le(image + next) != kEndEntryWord) next += kEntrySize;
    if (next >= kBootScriptSpan) break;
    ids.valid = true;
    entry = next + kEntrySize;
  }
  return ids;
}

bool HasIdEntryWord(const std::uint8_t* image, std::size_t length) {
  for (std::size_t offset = 0; offset + 4 <= length; offset += 4)
    if (bytes::GetU32le(image + offset) == kIdEntryWord) return true;
  return false;
}
