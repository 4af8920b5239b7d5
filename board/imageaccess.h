// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "driver/registeraccess.h"

// A board image in memory seen as the chip would show it through the
// board-access register interface (first address byte only, wrapping at
// 16 bits), so that the chip's own checks can judge a file. Bytes past the
// image read as 0xFF, an erased EEPROM's content.
class CImageRegisterAccess : public zvIRegisterAccess {
 public:
  CImageRegisterAccess(const std::uint8_t* image, std::uint32_t length) : m_pImage(image), m_nLength(length) {}

  // Refused: an image is never changed.
  std::int32_t Write(const std::uint8_t* address, std::int32_t addressLength, const std::uint8_t* data,
                     std::uint32_t length, std::int32_t reserved) override;
  std::int32_t Read(const std::uint8_t* address, std::int32_t addressLength, std::uint8_t* data, std::uint32_t length,
                    std::int32_t reserved) override;
  std::int32_t Reserved1() override { return 0; }
  std::int32_t Reserved2(std::int32_t) override { return 0; }
  std::int32_t Reserved3() override { return 0; }

 private:
  const std::uint8_t* m_pImage;
  std::uint32_t m_nLength;
};
