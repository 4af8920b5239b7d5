// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <map>
#include <string>

#include "platform/dialog/template.h"
#include "platform/qt/dialogunits.h"

namespace ui {

// One addressable control of a window.
struct QtControl {
  ControlKind kind = ControlKind::Static;
  unsigned style = kStyleNone;
  QWidget* widget = nullptr;
  std::string text;  // a static's text as the program set it, '&' included
  // A progress bar's own state: the widget cannot show an empty range.
  int lower = 0;
  int upper = 100;
  int position = 0;
};

// Builds every control of the template as a child of `parent`: group boxes
// behind the rest, radios in their groups, the tab order of the template,
// object names "id<identifier>". Returns the controls that have one.
std::map<int, QtControl> BuildControls(const DialogTemplate& dialog, QWidget* parent, const DialogUnits& units);

void SetControlText(QtControl& control, const std::string& text);
std::string ControlText(const QtControl& control);
void ShowProgress(QtControl& control);

// Where AddString puts `entry` into a combo: after the entries that compare
// equal ignoring case when the list is sorted, else at the end.
int AddPosition(const QtControl& control, const std::string& entry);
// Inserts without the combo choosing an entry by itself.
void InsertEntry(QtControl& control, int position, const std::string& entry);

}  // namespace ui
