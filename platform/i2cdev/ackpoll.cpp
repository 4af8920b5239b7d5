// SPDX-License-Identifier: MIT
#include "platform/i2cdev/ackpoll.h"

#include <cerrno>

#include "platform/i2cdev/errors.h"

namespace i2cdev {

int WaitUntilWritten(IChipTransfers& transfers, IBusClock& clock, std::uint16_t device) {
  const std::uint64_t start = clock.NowUs();
  std::uint8_t scratch = 0;
  for (;;) {
    const std::uint64_t polled = clock.NowUs();
    // A read only moves the chip's address pointer, which every transfer sets anew.
    const int error = transfers.Read(device, {}, &scratch, 1);
    if (error == 0 || !IsNoAcknowledge(error)) return error;
    const std::uint64_t now = clock.NowUs();
    if (now - start >= kWriteCycleLimitUs) return ETIMEDOUT;
    // The poll's own time on the bus counts towards the interval.
    if (now - polled < kPollIntervalUs) clock.SleepUs(static_cast<std::uint32_t>(kPollIntervalUs - (now - polled)));
  }
}

}  // namespace i2cdev
