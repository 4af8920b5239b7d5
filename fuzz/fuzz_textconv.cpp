// SPDX-License-Identifier: MIT
// The custom-size and ID text conversions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/idtext.h"
#include "driver/textconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int size9 = DecimalTextToInt(text, 9);
  // Nine characters cannot pass the int range.
  if (size9 > 999999999 || size9 < -99999999) __builtin_trap();
  DecimalTextToInt(text);
  std::uint16_t id = 0;
  if (ParseIdText(text, &id) && (text.empty() || text.size() > 6)) __builtin_trap();
  return 0;
}
