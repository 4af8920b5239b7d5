// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/i2cdev/busclock.h"
#include "platform/i2cdev/chiptransfers.h"

namespace i2cdev {

// An EEPROM ignores its address while it stores a page (typically up to
// 5 ms); data sheets give 10 ms at most, so 25 ms leaves a wide margin.
constexpr std::uint32_t kWriteCycleLimitUs = 25000;
constexpr std::uint32_t kPollIntervalUs = 500;

// Polls `device` with one-byte reads, one every 0.5 ms (or back to back
// when a poll itself takes longer), until it acknowledges: 0 once it
// does, ETIMEDOUT when it still did not after the limit, or the errno of a
// bus failure that is not a missing acknowledge.
int WaitUntilWritten(IChipTransfers& transfers, IBusClock& clock, std::uint16_t device);

// A page write the chip may still be storing. It is polled just before the
// next transfer on the bus (and when the bus is let go), so that the write
// cycle runs while the caller does its own work.
struct PendingWrite {
  bool bPending = false;
  std::uint16_t device = 0;
  std::uint32_t at = 0;  // the page write's first byte, for the message
};

}  // namespace i2cdev
