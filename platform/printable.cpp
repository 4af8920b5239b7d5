// SPDX-License-Identifier: MIT
#include "platform/printable.h"

#include <cstdio>

std::string Printable(const std::string& text) {
  std::string printable;
  char escape[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // 0 stands for no next byte, so a lone 0xC2 at the end is copied as it is.
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      printable += "\\n";
    } else if (c == '\r') {
      printable += "\\r";
    } else if (c == '\t') {
      printable += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      printable += escape;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080..U+009F in UTF-8: the C1 controls, CSI among them.
      std::snprintf(escape, sizeof escape, "\\u%04X", next);
      printable += escape;
      // Skips the second byte, which the escape already covers.
      ++i;
    } else {
      printable += static_cast<char>(c);
    }
  }
  return printable;
}
