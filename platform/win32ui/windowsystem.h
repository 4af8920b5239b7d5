// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/dialog/windowsystem.h"

namespace ui {

// The system's own windows. Null, with *error set, when the common
// controls cannot be had.
std::unique_ptr<IWindowSystem> OpenWin32WindowSystem(int& argc, char** argv, std::string* error);

}  // namespace ui
