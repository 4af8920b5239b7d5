// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// Dialog templates as data: what a window backend builds a dialog from.
// Geometry is in dialog units; a backend maps them to pixels from the
// dialog font's metrics.
namespace ui {

constexpr int kNoId = -1;  // static labels and frames that no code addresses

enum class ControlKind {
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Static,
  Edit,
  DropDownList,   // list only
  DropDownCombo,  // list with an edit field
  Progress,
  Icon,
};

// Style flags of a control.
enum ControlStyle : unsigned {
  kStyleNone = 0,
  kStyleGroup = 1u << 0,  // starts a group (radios) and a tab group
  kStyleTabStop = 1u << 1,
  kStyleDisabled = 1u << 2,  // created disabled
  kStyleHidden = 1u << 3,    // created hidden
  kStyleSorted = 1u << 4,    // list keeps AddString entries sorted
  kStyleBorder = 1u << 5,
  kStyleCentered = 1u << 6,  // text centred
  kStyleAutoHScroll = 1u << 7,
  kStyleSunken = 1u << 8,
  kStyleNoPrefix = 1u << 9,  // '&' shown as is
  kStyleSmooth = 1u << 10,   // progress bar without blocks
  kStyleVScroll = 1u << 11,
};

// Style flags of a dialog.
enum DialogStyle : unsigned {
  kDialogNone = 0,
  kDialogVisible = 1u << 0,
  kDialogPopup = 1u << 1,
  kDialogModalFrame = 1u << 2,
  kDialogCaption = 1u << 3,
  kDialogSystemMenu = 1u << 4,
  kDialogAppWindow = 1u << 5,  // has its own task bar entry
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlTemplate {
  int id = kNoId;
  ControlKind kind = ControlKind::Static;
  std::string text;
  Rect rect;
  unsigned style = kStyleNone;
  std::vector<std::string> items;  // initial list entries, added in order
  int icon = 0;                    // icon resource of an Icon control
};

struct DialogTemplate {
  int id = 0;
  std::string title;
  std::string fontName;
  int fontPoints = 8;
  int width = 0;
  int height = 0;
  unsigned style = kDialogNone;
  std::vector<ControlTemplate> controls;  // template order = tab order

  const ControlTemplate* Find(int controlId) const {
    for (const ControlTemplate& c : controls)
      if (c.id == controlId && controlId != kNoId) return &c;
    return nullptr;
  }
};

}  // namespace ui
