// SPDX-License-Identifier: MIT
#pragma once
#include <QFont>
#include <QRect>

#include "platform/dialog/template.h"

namespace ui {

// The template's font on this system: the sans-serif face of the desktop at
// the template's point size, which matches the old bitmap face in size.
QFont DialogFont(const DialogTemplate& dialog);

// Dialog units from the font's metrics: a horizontal unit is a quarter of
// the average width of the letters, a vertical one an eighth of the height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect ToPixels(const Rect& rect) const;

 private:
  int m_nBaseX;
  int m_nBaseY;
};

}  // namespace ui
