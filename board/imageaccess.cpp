// SPDX-License-Identifier: MIT
#include "board/imageaccess.h"

namespace {
// Answers register reads from an image in memory and refuses writes with a nonzero result, storing
// nothing.
constexpr std::int32_t kRefused = 1;
constexpr std::uint32_t kAddressWrap = 0x10000;
}  // namespace

std::int32_t CImageRegisterAccess::Write(const std::uint8_t*, std::int32_t, const std::uint8_t*, std::uint32_t,
                                         std::int32_t) {
  return kRefused;
}

std::int32_t CImageRegisterAccess::Read(const std::uint8_t* address, std::int32_t addressLength, std::uint8_t* data,
                                        std::uint32_t length, std::int32_t) {
  const std::uint32_t start = addressLength > 0 ? address[0] : 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint32_t at = (start + i) % kAddressWrap;
    // Reads past the image's end give 0xFF and still succeed: from 254 in a 256-byte image, four
    // bytes are two real ones and two 0xFF.
    data[i] = at < m_nLength ? m_pImage[at] : 0xFF;
  }
  return 0;
}
