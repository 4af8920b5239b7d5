// SPDX-License-Identifier: MIT
#include "platform/qt/usersettings.h"

#include <QSettings>

namespace ui {
namespace {

const char kOrganisation[] = "Quillon";
const char kApplication[] = "quillon";

}  // namespace

// A key that was never stored reads as an empty string, so the caller cannot tell it from one
// stored with empty text.
std::string QtUserSettings::Value(const std::string& key) {
  const QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  return settings.value(QString::fromStdString(key)).toString().toStdString();
}

void QtUserSettings::SetValue(const std::string& key, const std::string& value) {
  // Built for this one call: its destructor flushes the change out.
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

}  // namespace ui
