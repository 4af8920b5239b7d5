// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// A vendor or board ID as typed: 1 to 4 hexadecimal digits, optionally
// after "0x". Anything else, which the C library's conversion would have
// read as some other number, is not an ID.
bool ParseIdText(const std::string& text, std::uint16_t* value);

// The message that refuses `text` typed as the ID named `field`
// ("Vendor ID", "Board ID").
std::string InvalidIdMessage(const std::string& field, const std::string& text);
