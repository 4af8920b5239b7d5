// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// `text` with its control characters written out ("\n", "\t", "\x1B",
// "\u009B"), so that a name from a driver or a file system can neither
// start a line of its own nor reach the terminal as a command.
std::string Printable(const std::string& text);
