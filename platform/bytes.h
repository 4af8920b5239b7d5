// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>

// Explicit byte order for every layout the program reads or writes: driver
// requests, board images and channel decoder headers. Never packed structs.
namespace bytes {

inline std::uint16_t GetU16le(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t GetU32le(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t GetU16be(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline void PutU16le(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32le(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void PutU16be(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// Bounds-checked reader over a block of known length: a read past the end
// fails instead of touching memory beyond the block.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t length) : m_data(data), m_length(length) {}
  bool U8(std::size_t offset, std::uint8_t* out) const {
    if (offset >= m_length) return false;
    *out = m_data[offset];
    return true;
  }
  bool U16le(std::size_t offset, std::uint16_t* out) const {
    if (!Fits(offset, 2)) return false;
    *out = GetU16le(m_data + offset);
    return true;
  }
  bool U32le(std::size_t offset, std::uint32_t* out) const {
    if (!Fits(offset, 4)) return false;
    *out = GetU32le(m_data + offset);
    return true;
  }
  bool Fits(std::size_t offset, std::size_t n) const { return offset <= m_length && n <= m_length - offset; }
  std::size_t Length() const { return m_length; }
  const std::uint8_t* Data() const { return m_data; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_length;
};

}  // namespace bytes
