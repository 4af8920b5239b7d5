// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/usersettings.h"

namespace ui {

// String values under the user's own registry key, HKEY_CURRENT_USER\Software\Quillon.
class Win32UserSettings : public IUserSettings {
 public:
  std::string Value(const std::string& key) override;
  void SetValue(const std::string& key, const std::string& value) override;
};

}  // namespace ui
