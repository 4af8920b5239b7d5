#include "platform/i2cdev/ackpoll.h"

#include <cerrno>
#include <vector>

#include "platform/i2cdev/errors.h"

namespace i2cdev {

int WaitUntilWritten(II2cBus& bus, IBusClock& clock, std::uint16_t device) {
  const std::uint64_t start = clock.NowUs();
  std::uint8_t scratch = 0;
  for (;;) {
    // A read only moves the chip's address pointer, which every transfer sets anew.
    std::vector<i2c_msg> poll{i2c_msg{device, I2C_M_RD, 1, &scratch}};
    const int error = bus.Transfer(poll);
    if (error == 0 || !IsNoAcknowledge(error)) return error;
    if (clock.NowUs() - start >= kWriteCycleLimitUs) return ETIMEDOUT;
    clock.SleepUs(kPollIntervalUs);
  }
}

}  // namespace i2cdev
