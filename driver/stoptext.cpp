// SPDX-License-Identifier: MIT
#include "driver/stoptext.h"

#include <cstdio>

namespace {

// Words the report of a transfer the user cut short: both kinds open with the same byte count, and
// each adds its own ending.
std::string StoppedAfter(const char* what, std::uint32_t done, std::uint32_t total) {
  return std::string(what) + " stopped by the user after " + std::to_string(done) + " of " + std::to_string(total) +
         " bytes";
}

}  // namespace

std::string StoppedWriteText(const char* what, std::uint32_t done, std::uint32_t total, std::uint32_t firstAddress) {
  // With 0 bytes the last address would fall before the first, so no range is given.
  if (done == 0) return StoppedAfter(what, done, total) + ": nothing was written!";
  char range[48];
  // The last address is inclusive: 16 bytes from 0x100 end at 0x10F.
  std::snprintf(range, sizeof range, ", from 0x%X to 0x%X!", static_cast<unsigned>(firstAddress),
                static_cast<unsigned>(firstAddress + done - 1));
  return StoppedAfter(what, done, total) + range;
}

std::string StoppedReadText(const char* what, std::uint32_t done, std::uint32_t total, const char* left) {
  return StoppedAfter(what, done, total) + ": " + left + "!";
}
