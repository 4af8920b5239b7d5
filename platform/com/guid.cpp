// SPDX-License-Identifier: MIT
#include "platform/com/guid.h"

#include <cctype>
#include <cstdio>

#include "platform/bytes.h"

// Converts a GUID between its fields, its 16-byte form and its text, each pair of conversions
// undoing the other whatever the byte order of the host.
std::array<std::uint8_t, 16> GUID::ToBytes() const {
  std::array<std::uint8_t, 16> out{};
  bytes::PutU32le(out.data(), Data1);
  bytes::PutU16le(out.data() + 4, Data2);
  bytes::PutU16le(out.data() + 6, Data3);
  for (std::size_t i = 0; i < 8; ++i) out[8 + i] = Data4[i];
  return out;
}

// The caller must supply 16 readable bytes; no length is checked here.
GUID GUID::FromBytes(const std::uint8_t* b) {
  GUID g;
  g.Data1 = bytes::GetU32le(b);
  g.Data2 = bytes::GetU16le(b + 4);
  g.Data3 = bytes::GetU16le(b + 6);
  for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
  return g;
}

std::string GUID::ToString() const {
  // 32 digits, 4 dashes and 2 braces make 38 characters, so the text and its terminator fit.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(Data1),
                Data2, Data3, Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
  return text;
}

std::optional<GUID> GUID::Parse(const std::string& text) {
  std::string s = text;
  // Braces count only as a pair: a single one leaves 37 characters, which the next test refuses.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36) return std::nullopt;
  std::string hex;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return std::nullopt;
    if (!dash) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
      hex += s[i];
    }
  }
  // The loop has left exactly 32 hex digits, so stoul can't throw here; the last byte of Data4
  // takes digits 30 and 31.
  auto field = [&hex](std::size_t at, std::size_t n) {
    return static_cast<std::uint32_t>(std::stoul(hex.substr(at, n), nullptr, 16));
  };
  GUID g;
  g.Data1 = field(0, 8);
  g.Data2 = static_cast<std::uint16_t>(field(8, 4));
  g.Data3 = static_cast<std::uint16_t>(field(12, 4));
  for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(field(16 + 2 * i, 2));
  return g;
}
