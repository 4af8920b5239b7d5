// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// Temporary files that an interrupted run must not leave behind: the signal
// handler of the process removes whatever is registered when it comes.
namespace cleanup {

// False when no slot is free or the path is too long; the file then only
// lacks the removal on a signal.
bool Register(const std::string& path);
void Unregister(const std::string& path);

// Async-signal-safe: unlinks every registered path.
void RemoveRegistered();

}  // namespace cleanup
