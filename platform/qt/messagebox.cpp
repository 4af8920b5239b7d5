// SPDX-License-Identifier: MIT
#include "platform/qt/messagebox.h"

#include <QMessageBox>

#include "platform/dialog/backend.h"

namespace ui {
namespace {

// Shows a modal message box described by Win32-style type bits and reports the answer as IDOK or
// IDCANCEL. One part of the bits selects the icon here, another the buttons in RunMessageBox.
QMessageBox::Icon IconOf(unsigned type) {
  switch (type & kMessageBoxIconMask) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type) {
  // Any button set other than OK and Cancel is shown with OK alone.
  const bool okCancel = (type & kMessageBoxButtonsMask) == MB_OKCANCEL;
  QMessageBox box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text),
                  okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
  box.setDefaultButton(QMessageBox::Ok);
  // With OK alone, Escape counts as OK, so the result is IDOK.
  box.setEscapeButton(okCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

}  // namespace ui
