// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace ui {

// What the window keeps for its user between runs (the folder of the last
// image), where the system keeps such things: QSettings on Linux, the
// user's registry key on Windows. A value never set reads as empty.
class IUserSettings {
 public:
  virtual ~IUserSettings() = default;
  virtual std::string Value(const std::string& key) = 0;
  virtual void SetValue(const std::string& key, const std::string& value) = 0;
};

}  // namespace ui
