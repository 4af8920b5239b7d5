// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <ostream>

#include "platform/dialog/windowsystem.h"

namespace ui {

// No display and no user: every message box is written to `out` as
// "caption: text" and answered with OK where that is its only button and
// with Cancel where it asks, file dialogs are cancelled, and a window ends
// as soon as it may (a running worker keeps the main dialog until it is
// done). What is left is the automatic mode.
std::unique_ptr<IWindowSystem> OpenHeadlessWindowSystem(std::ostream& out);

}  // namespace ui
