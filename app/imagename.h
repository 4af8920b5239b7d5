// SPDX-License-Identifier: MIT
#pragma once
#include <ctime>
#include <string>

// The name a save proposes: the board's name, its index in the list and
// the day, e.g. "Dravin-Capture-5231_0_2026-12-25.bin". Characters that a
// file name on either system may not hold become '-'.
std::string ProposedImageName(const std::string& boardName, int deviceIndex, std::time_t when);
