// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The fixed wait before each chunk or page transfer. Injected, so that tests
// count the milliseconds instead of spending them.
class IPause {
 public:
  virtual ~IPause() = default;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// Really waits.
class RealPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override;
};
