// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/dialogrig.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

// Checks the main and About dialog templates as data: ids, geometry, handlers, bindings, initial
// styles, radio groups, the simulated wording and the tab order. The tests walk a template's
// controls in their stored order or look them up by id with Find, and only the binding test starts
// a dialog, through DialogRig. Accepts serves the handler test: it tells which kinds of control
// can send a notification, and a code outside its three cases is accepted by no control.
bool Accepts(ControlKind kind, ui::Notification code) {
  switch (code) {
    case ui::Notification::Clicked:
      return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton || kind == ControlKind::CheckBox ||
             kind == ControlKind::RadioButton;
    case ui::Notification::SelChange:
      return kind == ControlKind::DropDownList || kind == ControlKind::DropDownCombo;
    case ui::Notification::KillFocus:
      return kind == ControlKind::Edit || kind == ControlKind::DropDownCombo;
  }
  return false;
}

TEST(Templates, IdentifiersAreUniqueAndInsideTheDialog) {
  for (const DialogTemplate* dialog : {&QuillonDialogTemplate(), &AboutDialogTemplate()}) {
    // One set for each dialog, because ids need to be unique only within their own dialog: IDOK
    // occurs in both.
    std::set<int> seen;
    for (const ControlTemplate& c : dialog->controls) {
      // Controls that carry kNoId may repeat it, so they skip the uniqueness check, but their
      // rectangles are still checked below.
      if (c.id != ui::kNoId) {
        EXPECT_TRUE(seen.insert(c.id).second) << dialog->id << ": id " << c.id;
      }
      EXPECT_GT(c.rect.width, 0) << dialog->id << ": " << c.text;
      EXPECT_GT(c.rect.height, 0) << dialog->id << ": " << c.text;
      EXPECT_GE(c.rect.x, 0);
      EXPECT_GE(c.rect.y, 0);
      // The far edge may touch the border: x 10 with width 90 fits a dialog 100 wide, width 91
      // does not.
      EXPECT_LE(c.rect.x + c.rect.width, dialog->width) << dialog->id << ": " << c.text;
      // A drop-down's height includes its open list.
      if (c.kind != ControlKind::DropDownList && c.kind != ControlKind::DropDownCombo) {
        EXPECT_LE(c.rect.y + c.rect.height, dialog->height) << dialog->id << ": " << c.text;
      }
    }
  }
}

TEST(Templates, EveryHandlerHasAControlThatSendsItsNotification) {
  const DialogTemplate& dialog = QuillonDialogTemplate();
  // Keyed by id and notification together, since one control may have a handler for each of
  // several notifications: a drop-down combo can send both SelChange and KillFocus.
  std::set<std::pair<int, int>> seen;
  for (const MessageMapEntry<CQuillonDlg>& entry : CQuillonDlg::GetMessageMap()) {
    const ControlTemplate* control = dialog.Find(entry.id);
    // Has to stop the test here, as the next line reads through the pointer.
    ASSERT_NE(control, nullptr) << "handler for missing control " << entry.id;
    EXPECT_TRUE(Accepts(control->kind, entry.code)) << "control " << entry.id;
    EXPECT_TRUE(seen.insert({entry.id, static_cast<int>(entry.code)}).second) << "twice: " << entry.id;
  }
}

TEST(Templates, EveryBindingNamesAControlOfTheTemplate) {
  DialogRig rig({SimBoard("One", "5208")});
  rig.Start();
  std::set<int> bound;
  for (const CQuillonDlg::Binding& binding : rig.dlg.Bindings()) {
    EXPECT_NE(QuillonDialogTemplate().Find(binding.id), nullptr) << binding.id;
    // The id in the binding and the id the bound control object reports must agree, otherwise a
    // member would be tied to a different control than the one its entry names.
    EXPECT_EQ(binding.control->GetDlgCtrlID(), binding.id);
    EXPECT_TRUE(bound.insert(binding.id).second) << "bound twice: " << binding.id;
  }
  // This list is kept apart from the bindings, so its ids are looked up on their own.
  for (int id : OperationControls()) EXPECT_NE(QuillonDialogTemplate().Find(id), nullptr) << id;
}

TEST(Templates, InitialStatesOfTheMainDialog) {
  const DialogTemplate& dialog = QuillonDialogTemplate();
  struct Case {
    int id;
    ControlKind kind;
    const char* text;
    unsigned style;  // flags that must be set
  };
  const Case cases[] = {
      {IDOK, ControlKind::DefPushButton, "&Exit", 0},
      {IDC_EEPROM_KIND, ControlKind::DropDownList, "", ui::kStyleSorted},
      {IDC_CAPTURE_FILTER, ControlKind::DropDownCombo, "", ui::kStyleSorted},
      {IDC_EDIT_CUSTOM_SIZE, ControlKind::Edit, "", ui::kStyleDisabled},
      {IDC_RADIO_I2C, ControlKind::RadioButton, "I2C", ui::kStyleDisabled | ui::kStyleGroup},
      {IDC_RADIO_DEVICE_IOCTL, ControlKind::RadioButton, "Device IOCTL", ui::kStyleDisabled},
      {IDC_FIRMWARE_LABEL, ControlKind::Static, "Firmware Version", ui::kStyleHidden | ui::kStyleSunken},
      {IDC_FIRMWARE_VERSION, ControlKind::Static, "  ", ui::kStyleHidden | ui::kStyleSunken},
      {IDC_ERASE, ControlKind::PushButton, "Erase", ui::kStyleHidden},
      {IDC_PROGRESS, ControlKind::Progress, "", ui::kStyleSmooth | ui::kStyleBorder},
  };
  for (const Case& c : cases) {
    const ControlTemplate* control = dialog.Find(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->kind, c.kind) << c.id;
    EXPECT_EQ(control->text, c.text) << c.id;
    // Masks with the expected flags, so further flags on the control do not matter here. An
    // expected style of 0, as for IDOK, therefore checks nothing about the style.
    EXPECT_EQ(control->style & c.style, c.style) << c.id;
  }
  // Only those are created disabled or hidden.
  std::set<int> disabled, hidden;
  // Walks the whole template and not just the table above, so a control that gains one of the
  // flags fails even if no row lists it. One without an id would enter the set as kNoId and fail
  // as well.
  for (const ControlTemplate& c : dialog.controls) {
    if (c.style & ui::kStyleDisabled) disabled.insert(c.id);
    if (c.style & ui::kStyleHidden) hidden.insert(c.id);
  }
  EXPECT_EQ(disabled, (std::set<int>{IDC_EDIT_CUSTOM_SIZE, IDC_RADIO_I2C, IDC_RADIO_DEVICE_IOCTL}));
  EXPECT_EQ(hidden, (std::set<int>{IDC_FIRMWARE_LABEL, IDC_FIRMWARE_VERSION, IDC_ERASE}));
}

// Radios exclude each other within their group only: the five sizes in
// one, the two access paths in another.
TEST(Templates, RadioGroups) {
  const DialogTemplate& dialog = QuillonDialogTemplate();
  // Starts with one empty group so that back() is valid from the first control on.
  std::vector<std::vector<int>> groups(1);
  for (const ControlTemplate& c : dialog.controls) {
    // The flag on a control of any kind closes the group before it, not just on a radio button.
    // While the current group has no radio yet it is reused, so a run of flagged controls adds no
    // empty groups in between.
    if ((c.style & ui::kStyleGroup) && !groups.back().empty()) groups.emplace_back();
    if (c.kind == ControlKind::RadioButton) groups.back().push_back(c.id);
  }
  // The last group can still be empty, when a flagged control follows the final radio button. It
  // is dropped before the comparison.
  groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); }), groups.end());
  EXPECT_EQ(groups, (std::vector<std::vector<int>>{{IDC_RADIO_256BYTE, IDC_RADIO_512BYTE, IDC_RADIO_1KBYTE,
                                                    IDC_RADIO_4MBYTE, IDC_RADIO_CUSTOM_SIZE},
                                                   {IDC_RADIO_I2C, IDC_RADIO_DEVICE_IOCTL}}));
}

TEST(Templates, AboutBox) {
  const DialogTemplate& about = AboutDialogTemplate();
  EXPECT_EQ(about.title, "About Quillon");
  // The indexes 0 to 3 below depend on this count.
  ASSERT_EQ(about.controls.size(), 4u);
  EXPECT_EQ(about.controls[0].kind, ControlKind::Icon);
  EXPECT_EQ(about.controls[0].icon, IDR_MAINFRAME);
  EXPECT_EQ(about.controls[1].text, "Quillon Version " QUILLON_VERSION);
  EXPECT_TRUE(about.controls[1].style & ui::kStyleNoPrefix);
  EXPECT_EQ(about.controls[3].id, IDOK);
  EXPECT_EQ(about.controls[3].kind, ControlKind::DefPushButton);
  EXPECT_EQ(LoadResourceString(IDS_ABOUTBOX), "&About Quillon...");
  // An id that has no string gives an empty string.
  EXPECT_EQ(LoadResourceString(IDS_ABOUTBOX + 1000), "");
}

// The simulated bench's windows differ from the real boards' only where they
// say "simulated": both titles and the About box's second line.
TEST(Templates, TheSimulatedBenchSaysSoInBothDialogs) {
  const auto texts = [](const DialogTemplate& d) {
    // The title goes first, so index 0 is the title and index i + 1 is the text of control i.
    std::vector<std::string> all = {d.title};
    for (const ControlTemplate& c : d.controls) all.push_back(c.text);
    return all;
  };
  using TemplateOf = const DialogTemplate& (*)(Boards);
  // The casts give both functions one pointer type, which the braced list needs, and a call
  // through the pointer has to name its Boards argument.
  for (TemplateOf templateOf : {TemplateOf(&QuillonDialogTemplate), TemplateOf(&AboutDialogTemplate)}) {
    const std::vector<std::string> real = texts(templateOf(Boards::Real));
    const std::vector<std::string> simulated = texts(templateOf(Boards::Simulated));
    // The loop indexes both lists by the length of the first, so unequal lengths must end the
    // test.
    ASSERT_EQ(real.size(), simulated.size());
    for (std::size_t i = 0; i < real.size(); ++i) {
      EXPECT_EQ(real[i].find("simulated"), std::string::npos) << real[i];
      if (real[i] != simulated[i]) {
        EXPECT_NE(simulated[i].find("simulated"), std::string::npos) << simulated[i];
      }
    }
    EXPECT_EQ(simulated[0], real[0] + " (simulated)");
  }
  EXPECT_EQ(AboutDialogTemplate(Boards::Simulated).controls[2].text, "Running on simulated boards");
}

}  // namespace

// Tab moves through the frames top to bottom and left to right, through
// each frame's controls in reading order, and ends at the buttons below.
TEST(Templates, TabOrderFollowsTheLayout) {
  const DialogTemplate& dialog = QuillonDialogTemplate();
  std::vector<const ControlTemplate*> frames;
  for (const ControlTemplate& c : dialog.controls)
    if (c.kind == ControlKind::GroupBox) frames.push_back(&c);
  // Gives the index of the first frame that holds the control's top left corner, with the right
  // and bottom edges outside. A control in no frame gets frames.size(), which is greater than any
  // frame's index and so sorts last.
  const auto frameOf = [&](const ControlTemplate& c) {
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const ui::Rect& r = frames[f]->rect;
      if (c.rect.x >= r.x && c.rect.y >= r.y && c.rect.x < r.x + r.width && c.rect.y < r.y + r.height) return f;
    }
    return frames.size();  // below the frames
  };
  // Reading order: rows top to bottom (a few units make one row), then left to right.
  const auto before = [](const ui::Rect& a, const ui::Rect& b) {
    // With y 20 and 24 the controls share a row and x decides; with 20 and 26 the difference is 6,
    // so y decides.
    return std::abs(a.y - b.y) < 6 ? a.x < b.x : a.y < b.y;
  };
  const ControlTemplate* previous = nullptr;
  for (const ControlTemplate& c : dialog.controls) {
    // Controls that Tab passes over are left out, so previous is the last tab stop and not the
    // last control.
    if (!(c.style & ui::kStyleTabStop)) continue;
    if (previous) {
      const std::size_t from = frameOf(*previous), to = frameOf(c);
      SCOPED_TRACE(std::to_string(previous->id) + " then " + std::to_string(c.id));
      if (from == to) {
        EXPECT_TRUE(before(previous->rect, c.rect));
      } else {
        // The frame index may only rise, so Tab cannot return to a frame it has left. It also
        // keeps from a valid index whenever to is one, which the lookup below needs.
        ASSERT_LT(from, to);
        if (to < frames.size()) {
          EXPECT_TRUE(before(frames[from]->rect, frames[to]->rect));
        }
      }
    }
    previous = &c;
  }
}
