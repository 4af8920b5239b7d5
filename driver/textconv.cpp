// SPDX-License-Identifier: MIT
#include "driver/textconv.h"

#include <cctype>
#include <climits>

namespace {

// Turns leading decimal text into an int in one pass over white space, sign and digits, holding
// the result within int's range.
std::size_t SkipSpace(const std::string& s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

}  // namespace

int DecimalTextToInt(const std::string& full, std::size_t maxChars) {
  const std::string text = maxChars ? full.substr(0, maxChars) : full;
  std::size_t i = SkipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped at each digit, so a long run of digits cannot overflow `value`; the cap is one above
    // INT_MAX so that "-2147483648" still comes out exact.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
