#pragma once
#include <cstdint>

#include "platform/devenum.h"

class IFeedback;
class IPause;

// What an operation reaches a board through, for its own length. All
// three are borrowed: the dialog keeps the filter (in its device record),
// the sink and the pause alive beyond every operation it starts.
struct DeviceLink {
  IBaseFilter* filter;  // null: every request fails at getting the control interface
  IFeedback& feedback;
  IPause& pause;
  // The board EEPROM's size as set, for a channel that addresses the chip
  // itself (a bare I2C bus); 0: not known, or not the board EEPROM's business.
  std::uint32_t boardEepromSize = 0;
};
