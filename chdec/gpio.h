// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>

#include "platform/kscontrol.h"

class IFeedback;

// Channel decoder registers 0x3C..0x41 as the preparation read them; the
// restore writes them back unchanged.
using GpioSaveArea = std::array<std::uint8_t, 6>;

// Switches the channel decoder's GPIO lines so that its EEPROM answers on
// the bus. `mode` nonzero drives register 0x40 high, zero low. On failure
// the message has been shown and no restore is due.
bool PrepareChDecGPIO3(IKsControl& control, GpioSaveArea& saveArea, int mode, IFeedback& feedback);

// Hands the GPIO lines back to the channel decoder. On failure the message
// has been shown.
bool RestoreChDecSettings(IKsControl& control, const GpioSaveArea& saveArea, IFeedback& feedback);
