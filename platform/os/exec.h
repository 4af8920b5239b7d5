// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// The path of `relative` taken from the folder of this program's own file,
// wherever it was started from; `relative` itself when that folder cannot
// be told.
std::string BesideThisProgram(const std::string& relative);

// Runs `path` in place of this process, with `argv` (null-terminated) and
// the same environment, descriptors and process ID. Returns only when it
// cannot, with the system's reason.
std::string ReplaceProcess(const std::string& path, char* const* argv);
