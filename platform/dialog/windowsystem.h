// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/dialog/backend.h"
#include "platform/dialog/usersettings.h"

namespace ui {

// A window toolkit opened once for the program's length: the toolkit its
// dialogs run on, and a way to say why it cannot start before any window
// exists. main() picks one; nothing else needs to know which.
class IWindowSystem {
 public:
  virtual ~IWindowSystem() = default;
  virtual IUiToolkit& Toolkit() = 0;
  // Null where nothing is kept between runs.
  virtual IUserSettings* UserSettings() { return nullptr; }
  // The program refuses to start; the error stream has been told already.
  virtual void ShowStartError(const std::string& caption, const std::string& text) = 0;
  // What the program answers before any window (its help, its version),
  // where no standard output can be read.
  virtual void ShowStartNotice(const std::string& caption, const std::string& text) = 0;
};

}  // namespace ui
