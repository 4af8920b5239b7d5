// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/dialog/windowsystem.h"

namespace ui {

// Qt Widgets on the display. Qt takes its own options out of argv, and
// argc must outlive the window system. Null, with *error set, where there
// is no display: Qt would abort the process.
std::unique_ptr<IWindowSystem> OpenQtWindowSystem(int& argc, char** argv, std::string* error);

}  // namespace ui
