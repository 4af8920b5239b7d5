// SPDX-License-Identifier: MIT
#include "board/idtext.h"

#include <cctype>

namespace {
// Turns a typed ID into a 16-bit number, or builds the message that refuses it.
constexpr std::size_t kMaxIdDigits = 4;
}  // namespace

bool ParseIdText(const std::string& text, std::uint16_t* value) {
  std::size_t i = 0;
  // A bare "0x" keeps i at 0 and is refused at the x, which is no hexadecimal digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  const std::size_t digits = text.size() - i;
  if (digits == 0 || digits > kMaxIdDigits) return false;
  unsigned result = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return false;
    // "1A" gives 1 * 16 + 10 = 26; four digits at most fit 16 bits.
    result = result * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  *value = static_cast<std::uint16_t>(result);
  return true;
}

std::string InvalidIdMessage(const std::string& field, const std::string& text) {
  return "The " + field + " \"" + text + "\" is not valid: type 1 to 4 hexadecimal digits!";
}
