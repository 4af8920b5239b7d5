// SPDX-License-Identifier: MIT
#include "platform/qt/usersettings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/tempfolder.h"

namespace {

// A value outlives the settings object that wrote it, in the user's
// settings file; one never set reads as empty. Qt takes the user's folder
// from the environment once per process, so the test names it to Qt.
TEST(QtUserSettings, KeepsAValueInTheUsersSettingsFile) {
  TempFolder home("quillon-settings");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home.Path("config")));
  ui::QtUserSettings().SetValue("imageFolder", "/images/line 3");
  EXPECT_EQ(ui::QtUserSettings().Value("imageFolder"), "/images/line 3");
  EXPECT_EQ(ui::QtUserSettings().Value("never"), "");
  std::ifstream file(home.Path("config/Quillon/quillon.conf"));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("imageFolder=/images/line 3"), std::string::npos) << text;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace
