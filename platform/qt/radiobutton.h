// SPDX-License-Identifier: MIT
#pragma once
#include <QRadioButton>
#include <vector>

namespace ui {

// A radio of a template group. A click selects it and deselects the other
// radios of its group, and a selected radio stays selected when clicked;
// the program may still leave the whole group unselected, which an
// exclusive Qt group would not allow. The arrow keys move the selection
// within the group.
class GroupRadioButton : public QRadioButton {
 public:
  GroupRadioButton(const QString& text, QWidget* parent);
  void SetGroup(std::vector<GroupRadioButton*> group) { m_group = std::move(group); }

 protected:
  void nextCheckState() override;
  // The whole control takes the click, not only its circle and text.
  bool hitButton(const QPoint& position) const override { return rect().contains(position); }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<GroupRadioButton*> m_group;  // in template order, itself included
};

}  // namespace ui
