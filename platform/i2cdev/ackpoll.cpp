#include "platform/i2cdev/ackpoll.h"

#include <cerrno>
#include <vector>

#include "platform/i2cdev/errors.h"

namespace i2cdev {

int WaitUntilWritten(II2cBus& bus, IBusClock& clock, std::uint16_t device) {
  const std::uint64_t start = clock.NowUs();
  std::uint8_t scratch = 0;
  for (;;) {
    const std::uint64_t polled = clock.NowUs();
    // A read only moves the chip's address pointer, which every transfer sets anew.
    std::vector<i2c_msg> poll{i2c_msg{device, I2C_M_RD, 1, &scratch}};
    const int error = bus.Transfer(poll);
    if (error == 0 || !IsNoAcknowledge(error)) return error;
    const std::uint64_t now = clock.NowUs();
    if (now - start >= kWriteCycleLimitUs) return ETIMEDOUT;
    // The poll's own time on the bus counts towards the interval.
    if (now - polled < kPollIntervalUs) clock.SleepUs(static_cast<std::uint32_t>(kPollIntervalUs - (now - polled)));
  }
}

}  // namespace i2cdev
