// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/com/hresult.h"

class IFeedback;

// What the driver answered, for under a failure's text:
// "HRESULT 0x8007001F: A device attached to the system is not functioning."
// (the system's text where it has one).
std::string ResultDetail(HRESULT hr);

// A request the driver failed: `text` as an error, the result under it.
void ShowDriverError(IFeedback& feedback, const std::string& text, HRESULT hr);
