// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// Text to number with the C library's rules, as the dialog reads the
// custom size: leading white space skipped, an optional sign, digits up to
// the first other character; no digits give 0.

// Decimal, at most the first `maxChars` characters of `text` count
// (0: all). Overflow saturates instead of being undefined.
int DecimalTextToInt(const std::string& text, std::size_t maxChars = 0);
