// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// For the Windows sources of the platform layer: our paths and texts are
// UTF-8, the system's are UTF-16.
std::wstring WidePath(const std::string& path);
std::string NarrowPath(const std::wstring& path);

// "PATH: " and the system's text for a Windows error code.
std::string WinReason(const std::string& path, unsigned long error);
