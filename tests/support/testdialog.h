// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/backend.h"

// A small dialog with one control of each kind that the backends treat
// differently, and events that note what reached the dialog.
namespace testdialog {

constexpr int kGo = 200;
constexpr int kStatus = 201;
constexpr int kKind = 202;    // sorted drop-down list
constexpr int kRadioA = 210;  // first group: A, B, the edit, C
constexpr int kRadioB = 211;
constexpr int kEdit = 212;
constexpr int kRadioC = 213;
constexpr int kRadioX = 220;  // second group: X, Y, the check box
constexpr int kRadioY = 221;
constexpr int kCheck = 230;
constexpr int kProgress = 240;
constexpr int kHidden = 250;
constexpr int kDisabled = 251;
constexpr int kCombo = 260;  // sorted combo with an edit field

// Builds a fresh template at each call, so a test may change its copy freely. `style` sets the
// dialog's own style and leaves the controls as they are.
inline ui::DialogTemplate Template(unsigned style = ui::kDialogSystemMenu | ui::kDialogCaption) {
  using ui::ControlKind;
  ui::DialogTemplate t;
  t.id = 300;
  t.title = "Test dialog";
  t.fontName = "MS Sans Serif";
  // The controls below fit these 200 by 150 units: the furthest right edge is at 195 and the
  // lowest bottom edge at 144.
  t.width = 200;
  t.height = 150;
  t.style = style;
  // The order of entries carries meaning. The group style stands on the Size box, on X and on the
  // check box, so A, B, the edit and C lie between the first two marks, with the edit amid the
  // radio buttons. The list's entries are out of order and of mixed case: sorted without regard to
  // case they run alpha, Beta, Zeta, while plain byte order would put alpha last.
  t.controls = {
      {ui::IDOK, ControlKind::DefPushButton, "&Exit", {140, 130, 50, 14}, ui::kStyleTabStop, {}, 0},
      {kGo, ControlKind::PushButton, "Go", {80, 130, 50, 14}, ui::kStyleTabStop, {}, 0},
      {kStatus, ControlKind::Static, "Ready", {5, 115, 190, 9}, ui::kStyleNone, {}, 0},
      {kKind,
       ControlKind::DropDownList,
       "",
       {5, 5, 80, 50},
       ui::kStyleTabStop | ui::kStyleSorted,
       {"Zeta", "alpha", "Beta"},
       0},
      {ui::kNoId, ControlKind::GroupBox, "Size", {100, 20, 90, 60}, ui::kStyleGroup, {}, 0},
      {kRadioA, ControlKind::RadioButton, "A", {105, 30, 40, 10}, ui::kStyleTabStop, {}, 0},
      {kRadioB, ControlKind::RadioButton, "B", {105, 40, 40, 10}, ui::kStyleNone, {}, 0},
      {kEdit,
       ControlKind::Edit,
       "",
       {150, 50, 35, 12},
       ui::kStyleBorder | ui::kStyleAutoHScroll | ui::kStyleTabStop,
       {},
       0},
      {kRadioC, ControlKind::RadioButton, "C", {105, 50, 40, 10}, ui::kStyleNone, {}, 0},
      {kRadioX, ControlKind::RadioButton, "X", {5, 30, 40, 10}, ui::kStyleGroup | ui::kStyleDisabled, {}, 0},
      {kRadioY, ControlKind::RadioButton, "Y", {5, 40, 40, 10}, ui::kStyleNone, {}, 0},
      {kCheck, ControlKind::CheckBox, "Check", {5, 55, 60, 10}, ui::kStyleGroup | ui::kStyleTabStop, {}, 0},
      {kProgress, ControlKind::Progress, "", {5, 100, 190, 10}, ui::kStyleSmooth | ui::kStyleBorder, {}, 0},
      {kHidden, ControlKind::PushButton, "Hidden", {5, 130, 30, 14}, ui::kStyleHidden | ui::kStyleTabStop, {}, 0},
      {kDisabled, ControlKind::PushButton, "Off", {40, 130, 30, 14}, ui::kStyleDisabled | ui::kStyleTabStop, {}, 0},
      {kCombo, ControlKind::DropDownCombo, "", {5, 70, 90, 60}, ui::kStyleSorted | ui::kStyleVScroll, {}, 0},
      {ui::kNoId, ControlKind::Icon, "", {5, 85, 20, 20}, ui::kStyleNone, {}, 128},
  };
  return t;
}

// Notes every event as "Clicked 200", "KillFocus 212", "SelChange 202",
// "Cancel", "Sys 16" or "Shown"; `react` runs after each.
class Events : public ui::IDialogEvents {
 public:
  // Every code other than Clicked and SelChange is noted as KillFocus, so a further notification
  // needs its own case here.
  void OnCommand(int id, ui::Notification code) override {
    const char* name = code == ui::Notification::Clicked     ? "Clicked "
                       : code == ui::Notification::SelChange ? "SelChange "
                                                             : "KillFocus ";
    Note(name + std::to_string(id));
  }
  // The command is written in decimal: 0xF060 is noted as "Sys 61536".
  void OnSysCommand(unsigned command) override { Note("Sys " + std::to_string(command)); }
  void OnCancel() override { Note("Cancel"); }
  void OnShown() override { Note("Shown"); }

  // Oldest first. The dialog's events only add to it, so a test that looks at one step alone
  // clears it beforehand.
  std::vector<std::string> seen;
  // Runs inside the event, before control returns to the backend, and gets the same text that was
  // noted. It may stay empty.
  std::function<void(const std::string&)> react;

 private:
  void Note(const std::string& event) {
    // Noted before `react` runs, so `react` finds its event at the back of the list, and events it
    // sets off in turn follow after it.
    seen.push_back(event);
    if (react) react(event);
  }
};

}  // namespace testdialog
