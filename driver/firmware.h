// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/devenum.h"

// The firmware version the driver reports for `filter` as "low.high" of its
// version word, or "-" when it cannot be had. Never shows a message.
std::string FirmwareVersionText(IBaseFilter* filter);
