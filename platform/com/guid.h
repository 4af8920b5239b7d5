// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A 128-bit identifier. Its in-memory form (ToBytes) is Data1, Data2 and
// Data3 little-endian, then the eight bytes of Data4 as they stand.
struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};

  std::array<std::uint8_t, 16> ToBytes() const;
  static GUID FromBytes(const std::uint8_t* bytes);
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  std::string ToString() const;
  // Accepts the text form with or without braces, either case.
  static std::optional<GUID> Parse(const std::string& text);

  friend bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4 == b.Data4;
  }
  friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
};

using IID = GUID;
using CLSID = GUID;
