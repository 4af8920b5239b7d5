// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <memory>

class zvIRegisterAccess;

// Checks the START block on a class-1 chip: the marker within the first 256
// bytes, its 8-byte block header and the sum of its data. The whole check
// runs in the constructor, through `access` (borrowed for that time).
// Reads take 2-byte addresses, of which a byte-wide access counts only the
// low byte: the data of a block at 243..250 are read from p + 13 - 256.
class StartBlockReader {
 public:
  static constexpr int kValid = 0;
  static constexpr int kFlagsSet = 9;
  static constexpr int kNoMemory = 12;
  static constexpr int kReadFailedOrBadSum = 17;
  static constexpr int kNotFound = 80;  // no marker, header length not 8, or no data

  explicit StartBlockReader(zvIRegisterAccess& access);

  int Status() const { return m_nStatus; }
  // Whether a read request failed: status 17 then says nothing about the
  // chip's block.
  bool ReadFailed() const { return m_bReadFailed; }
  // The marker's position p; meaningful when Status() is kValid.
  std::uint32_t MarkerPosition() const { return m_nMarkerPosition; }

 private:
  int Check();
  bool ReadAt(std::uint16_t address, std::uint8_t* buffer, std::uint32_t length);

  int m_nStatus = kReadFailedOrBadSum;
  bool m_bReadFailed = false;
  // Header length (16 bits), flags, one byte, data length (16 bits), one
  // byte, data sum.
  std::array<std::uint8_t, 8> m_blockHeader{};
  zvIRegisterAccess& m_access;
  std::uint16_t m_nHeaderAddress = 0;
  std::unique_ptr<std::uint8_t[]> m_pData;
  std::uint32_t m_nMarkerPosition = 0;
};
