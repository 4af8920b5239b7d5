// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/usersettings.h"

namespace ui {

// The user's settings file of QSettings (~/.config/Quillon/quillon.conf).
class QtUserSettings : public IUserSettings {
 public:
  std::string Value(const std::string& key) override;
  void SetValue(const std::string& key, const std::string& value) override;
};

}  // namespace ui
