// SPDX-License-Identifier: MIT
#include "platform/qt/dialogunits.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace ui {
namespace {

// Rounds to nearest as the dialog manager's multiply-divide does.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  // A missing or negative size falls back to 8 points.
  font.setPointSize(dialog.fontPoints > 0 ? dialog.fontPoints : 8);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Dividing by 26 gives twice the average of the 52 letters, and the +1 rounds the halving: a
  // width of 390 gives 15, then 8.
  m_nBaseX = (letters / 26 + 1) / 2;
  m_nBaseY = metrics.height();
}

// With a base of 7, 50 units give (350 + 2) / 4 = 88 pixels.
int DialogUnits::X(int units) const { return Scale(units, m_nBaseX, 4); }

int DialogUnits::Y(int units) const { return Scale(units, m_nBaseY, 8); }

QRect DialogUnits::ToPixels(const Rect& rect) const {
  return QRect(X(rect.x), Y(rect.y), X(rect.width), Y(rect.height));
}

}  // namespace ui
