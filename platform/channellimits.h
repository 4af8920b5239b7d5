// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/com/com.h"

// {3E0C4B52-9A7D-4F1E-B6C8-2D5A71E09F34}
inline const IID IID_IChannelLimits{0x3E0C4B52, 0x9A7D, 0x4F1E, {0xB6, 0xC8, 0x2D, 0x5A, 0x71, 0xE0, 0x9F, 0x34}};

// What a channel that reaches the chips itself carries per request. A board
// driver offers none: its requests keep the driver's chunks and a pause
// before each.
struct ChannelLimits {
  std::uint32_t maxReadBytes = 0;    // the most one read request may ask for
  std::uint32_t boardPageBytes = 0;  // the board EEPROM's write page; a write request stays inside one
  std::uint32_t pauseMs = 0;         // wanted before each transfer
  // A write request returns while the chip may still be storing its page;
  // the channel waits for it before its next transfer, and a device
  // enumeration after the last write returns once it is stored.
  bool writeCycleAfterReturn = false;
};

// Offered by a capture-filter object; the board EEPROM's page follows the
// size set through IBoardEepromSize before.
class IChannelLimits : public IUnknown {
 public:
  virtual HRESULT GetChannelLimits(ChannelLimits* limits) = 0;
};
