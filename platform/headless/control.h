// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/dialog/template.h"

namespace ui {

// The state of one control of a headless window.
struct HeadlessControl {
  explicit HeadlessControl(const ControlTemplate& source);

  bool IsButton() const;
  bool IsPushButton() const;
  bool IsList() const;
  // Where AddString puts `entry`: in a sorted list after the entries that
  // compare equal ignoring case, else at the end.
  int AddPosition(const std::string& entry) const;
  // A drop-down list shows its selected entry as its text.
  std::string DisplayText() const;

  int id;
  ControlKind kind;
  unsigned style;
  std::string text;
  bool enabled;
  bool visible;
  int check = 0;
  std::vector<std::string> items;
  int selection = -1;
  int lower = 0;
  int upper = 100;
  int position = 0;
};

}  // namespace ui
