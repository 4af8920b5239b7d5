#pragma once
#include <cstdint>
#include <string>

// Text to number with the C library's rules, as the dialog has always read
// its fields: leading white space skipped, an optional sign (decimal) or
// "0x" (hexadecimal), digits up to the first other character; no digits
// give 0.

// Decimal, at most the first `maxChars` characters of `text` count
// (0: all). Overflow saturates instead of being undefined.
int DecimalTextToInt(const std::string& text, std::size_t maxChars = 0);

// Hexadecimal as an unsigned 32-bit value; overflow saturates.
std::uint32_t HexTextToUInt(const std::string& text);
