// SPDX-License-Identifier: MIT
#include "platform/qt/radiobutton.h"

#include <QKeyEvent>
#include <algorithm>

namespace ui {

// Implements radios whose exclusivity comes from an explicit group list instead of from Qt, which
// would join all radios of one parent. A click ends in nextCheckState, and the arrow keys click
// the next usable radio, so both ways select through the same code.
GroupRadioButton::GroupRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  setAutoExclusive(false);
}

void GroupRadioButton::nextCheckState() {
  for (GroupRadioButton* other : m_group)
    if (other != this) other->setChecked(false);
  setChecked(true);
}

void GroupRadioButton::keyPressEvent(QKeyEvent* event) {
  const bool back = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
  const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
  const auto self = std::find(m_group.begin(), m_group.end(), this);
  if ((!back && !forward) || self == m_group.end()) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(m_group.size());
  std::ptrdiff_t index = self - m_group.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    // Adding count - 1 steps back without going negative: from 0 of 3 it gives 2. The loop ends
    // before coming round to this radio again.
    index = (index + (back ? count - 1 : 1)) % count;
    GroupRadioButton* next = m_group[static_cast<std::size_t>(index)];
    if (next->isEnabled() && next->isVisible()) {
      next->setFocus(Qt::TabFocusReason);
      next->click();
      break;
    }
  }
  event->accept();
}

}  // namespace ui
