// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// What a transfer stopped by the user leaves, for the status line and the
// message. `what` names the step ("Erasing EEPROM").

// A write: "<what> stopped by the user after N of M bytes, from 0xA to 0xB!",
// the addresses of the bytes written, which stay written.
std::string StoppedWriteText(const char* what, std::uint32_t done, std::uint32_t total, std::uint32_t firstAddress);
// A read: "<what> stopped by the user after N of M bytes: <left>!"
std::string StoppedReadText(const char* what, std::uint32_t done, std::uint32_t total, const char* left);
