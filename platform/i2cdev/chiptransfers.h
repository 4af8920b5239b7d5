// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/i2cdev/i2cbus.h"

namespace i2cdev {

// The most bytes one plain I2C message carries: i2c-dev refuses longer ones.
constexpr std::uint32_t kMaxMessage = 8192;

// How the requests' transfers reach a device on one adapter: plain I2C
// messages where the adapter has them, else SMBus transactions that put the
// same bytes into the device (the kernel's own EEPROM driver does the same).
// Results are 0 or an errno value, as the bus gives them.
class IChipTransfers {
 public:
  virtual ~IChipTransfers() = default;
  // `sub` written, then `length` bytes read from where it points; a failed
  // read leaves `buffer` as it was.
  virtual int Read(std::uint16_t device, const std::vector<std::uint8_t>& sub, std::uint8_t* buffer,
                   std::uint32_t length) = 0;
  // `sub` and `length` bytes of `data` as one write.
  virtual int Write(std::uint16_t device, const std::vector<std::uint8_t>& sub, const std::uint8_t* data,
                    std::uint32_t length) = 0;
  // The most bytes one Read delivers, or one Write carries after `subBytes`.
  virtual std::uint32_t MaxRead() const = 0;
  virtual std::uint32_t MaxWrite(std::size_t subBytes) const = 0;
  // What the adapter lacks for such a transfer, as a text for the user;
  // empty when it can carry it.
  virtual std::string Lacks(bool write, std::size_t subBytes, std::uint32_t length) const = 0;
};

// The transfers of an adapter with `functions` (I2C_FUNCS) on `bus`.
std::unique_ptr<IChipTransfers> ChipTransfersFor(II2cBus& bus, unsigned long functions);

}  // namespace i2cdev
