// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Whole files on the real file system; a missing file reads as empty.
// In one read where the size is known: bench images are 4 MiB.
template <class Container>
Container ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return Container(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Container whole(static_cast<std::size_t>(size), 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(&whole[0]), static_cast<std::streamsize>(size));
  whole.resize(static_cast<std::size_t>(in.gcount()));
  return whole;
}
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}
inline std::string ReadText(const std::string& path) { return ReadWhole<std::string>(path); }

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
