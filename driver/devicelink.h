// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "driver/stopsignal.h"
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
  // Where the user's stop arrives; null: the operation runs to its end.
  StopSignal* stop = nullptr;

  // Before a request of a transfer that has moved `done` bytes: true when
  // it must end here.
  bool StopsBefore(std::uint32_t done) const { return stop && stop->StopsBefore(done); }
  // A transfer of the operation ended at a stop.
  bool Stopped() const { return stop && stop->Stopped(); }
};
