// SPDX-License-Identifier: MIT
#pragma once
#include <cstdio>

// Whether `stream` is connected to a terminal (not a file or a pipe), for
// output that only makes sense to a person watching, such as a line that
// keeps being redrawn.
bool IsTerminal(std::FILE* stream);
