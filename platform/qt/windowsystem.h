#pragma once
#include <memory>

#include "platform/dialog/windowsystem.h"

namespace ui {

// Qt Widgets on the display. Qt takes its own options out of argv, and
// argc must outlive the window system.
std::unique_ptr<IWindowSystem> OpenQtWindowSystem(int& argc, char** argv);

}  // namespace ui
