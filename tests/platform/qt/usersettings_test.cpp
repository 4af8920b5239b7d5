// SPDX-License-Identifier: MIT
#include "platform/qt/usersettings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/tempfolder.h"

namespace {

// A value outlives the settings object that wrote it, in the user's
// settings file; one never set reads as empty.
TEST(QtUserSettings, KeepsAValueInTheUsersSettingsFile) {
  TempFolder home("quillon-settings");
  const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path("config")));
  ui::QtUserSettings().SetValue("imageFolder", "/images/line 3");
  EXPECT_EQ(ui::QtUserSettings().Value("imageFolder"), "/images/line 3");
  EXPECT_EQ(ui::QtUserSettings().Value("never"), "");
  std::ifstream file(home.Path("config/Quillon/quillon.conf"));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("imageFolder=/images/line 3"), std::string::npos) << text;
  if (wasSet)
    qputenv("XDG_CONFIG_HOME", before);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
