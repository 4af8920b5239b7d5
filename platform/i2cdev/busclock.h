// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace i2cdev {

// Time as the acknowledge polling sees it. Injected, so that tests run a
// chip's write cycle on a virtual clock.
class IBusClock {
 public:
  virtual ~IBusClock() = default;
  virtual std::uint64_t NowUs() = 0;  // steady, microseconds from any origin
  virtual void SleepUs(std::uint32_t microseconds) = 0;
};

class RealBusClock : public IBusClock {
 public:
  std::uint64_t NowUs() override;
  void SleepUs(std::uint32_t microseconds) override;
};

}  // namespace i2cdev
