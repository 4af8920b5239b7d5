// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "driver/devicelink.h"

// Byte runs of some device at an address, without saying how they travel.
// Results: 0 is success; on any other value a message has been shown and
// nothing can be assumed about the buffer.
class zvIRegisterAccess {
 public:
  virtual ~zvIRegisterAccess() = default;
  virtual std::int32_t Write(const std::uint8_t* address, std::int32_t addressLength, const std::uint8_t* data,
                             std::uint32_t length, std::int32_t reserved) = 0;
  virtual std::int32_t Read(const std::uint8_t* address, std::int32_t addressLength, std::uint8_t* data,
                            std::uint32_t length, std::int32_t reserved) = 0;
  virtual std::int32_t Reserved1() = 0;
  virtual std::int32_t Reserved2(std::int32_t value) = 0;
  virtual std::int32_t Reserved3() = 0;
};

// The board configuration EEPROM through the driver's board-access set.
// Only the first address byte counts: start addresses are 0..255, and
// start + offset wraps at 16 bits. Every call obtains and releases its own
// control interface; the link's filter is borrowed, not referenced.
class CI2CRegisterAccess : public zvIRegisterAccess {
 public:
  // `wideAddressing` nonzero: 4 address bytes and 241-byte chunks; zero:
  // 2 address bytes and 1-byte chunks.
  CI2CRegisterAccess(const DeviceLink& link, int wideAddressing);

  std::int32_t Write(const std::uint8_t* address, std::int32_t addressLength, const std::uint8_t* data,
                     std::uint32_t length, std::int32_t reserved) override;
  // `addressLength` 0 reads from address 0.
  std::int32_t Read(const std::uint8_t* address, std::int32_t addressLength, std::uint8_t* data, std::uint32_t length,
                    std::int32_t reserved) override;
  std::int32_t Reserved1() override;
  std::int32_t Reserved2(std::int32_t value) override;
  std::int32_t Reserved3() override;

 private:
  bool AccessRead(std::uint8_t* buffer, std::uint32_t length, std::uint8_t start);
  bool AccessWrite(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t start);

  DeviceLink m_link;
  std::int32_t m_bWideAddressing;
};
