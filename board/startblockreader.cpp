// SPDX-License-Identifier: MIT
#include "board/startblockreader.h"

#include <new>

#include "board/bslimage.h"
#include "driver/registeraccess.h"
#include "platform/bytes.h"

namespace {
// Checks a chip's START block in one pass during construction: it finds the marker, reads the
// header behind it, then reads the data and compares its sum. Check stops at the first step that
// fails and its result becomes the status, while ReadAt separately notes a failed request, because
// a wrong sum gives the same status.
constexpr std::uint32_t kScanLength = 256;
constexpr std::uint16_t kBlockHeaderLength = 8;
}  // namespace

StartBlockReader::StartBlockReader(zvIRegisterAccess& access) : m_access(access) { m_nStatus = Check(); }

bool StartBlockReader::ReadAt(std::uint16_t address, std::uint8_t* buffer, std::uint32_t length) {
  std::uint8_t addressBytes[2];
  bytes::PutU16le(addressBytes, address);
  if (m_access.Read(addressBytes, 2, buffer, length, 0) == 0) return true;
  m_bReadFailed = true;
  return false;
}

int StartBlockReader::Check() {
  std::array<std::uint8_t, kScanLength> head{};
  if (!ReadAt(0, head.data(), kScanLength)) return kReadFailedOrBadSum;

  std::uint8_t marker = 0;
  if (!FindStartMarker(head.data(), head.size(), &marker)) return kNotFound;
  m_nMarkerPosition = marker;

  // The header follows the five letters of "START" and the data follows its 8 bytes: marker 11
  // puts them at 16 and 24.
  m_nHeaderAddress = static_cast<std::uint16_t>(marker + 5);
  if (!ReadAt(m_nHeaderAddress, m_blockHeader.data(), kBlockHeaderLength)) return kReadFailedOrBadSum;
  if (bytes::GetU16le(&m_blockHeader[0]) != kBlockHeaderLength) return kNotFound;

  const std::uint16_t dataLength = bytes::GetU16le(&m_blockHeader[4]);
  if (dataLength == 0) return kNotFound;
  m_pData.reset(new (std::nothrow) std::uint8_t[dataLength]());
  if (!m_pData) return kNoMemory;
  if (!ReadAt(static_cast<std::uint16_t>(marker + 13), m_pData.get(), dataLength)) return kReadFailedOrBadSum;

  std::uint8_t sum = 0;
  // The sum is kept modulo 256, so 0xF0 + 0x20 gives 0x10.
  for (std::uint16_t i = 0; i < dataLength; ++i) sum = static_cast<std::uint8_t>(sum + m_pData[i]);
  if (sum != m_blockHeader[7]) return kReadFailedOrBadSum;

  return m_blockHeader[2] != 0 ? kFlagsSet : kValid;
}
