// SPDX-License-Identifier: MIT
#include "platform/headless/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/toolkit.h"
#include "tests/support/testdialog.h"

using namespace testdialog;
using ui::ChangeKind;
using ui::ControlChange;
using ui::HeadlessToolkit;
using ui::HeadlessWindow;

namespace {

// Exercises the dialog window that HeadlessToolkit builds in memory from a template. Tests play
// two parts on one object: calls such as SetText and SetCurSel are the program's, while Click,
// TypeText, Focus and PressEnter are the user's and may notify the dialog, whose Events logs each
// notice as a string. Changes of control state also go to the toolkit's record and to its
// listener. The tests at the end make their own toolkit to check modal loops, file dialogs and
// worker threads.
class HeadlessWindowTest : public ::testing::Test {
 protected:
  HeadlessWindowTest() : m_template(Template()) {
    m_owner = m_toolkit.CreateDialogWindow(m_template, m_events, nullptr);
    // Looked up by the template's id, this is the same object as m_owner, but with the user's
    // actions on it; m_owner keeps the ownership.
    m_window = m_toolkit.Window(m_template.id);
  }

  HeadlessToolkit m_toolkit;
  ui::DialogTemplate m_template;
  Events m_events;
  // Declared after the toolkit, template and events it was created with, so it is destroyed before
  // them.
  std::unique_ptr<ui::IDialogWindow> m_owner;
  HeadlessWindow* m_window = nullptr;
};

TEST_F(HeadlessWindowTest, ControlsStartAsTheTemplateSays) {
  ASSERT_EQ(m_window, m_owner.get());
  struct Row {
    int id;
    std::string text;
    bool enabled;
    bool visible;
  };
  for (const Row& row : std::vector<Row>{{ui::IDOK, "&Exit", true, true},
                                         {kStatus, "Ready", true, true},
                                         {kRadioX, "X", false, true},
                                         {kHidden, "Hidden", true, false},
                                         {kDisabled, "Off", false, true},
                                         {kKind, "", true, true}}) {
    EXPECT_EQ(m_window->GetText(row.id), row.text) << row.id;
    EXPECT_EQ(m_window->IsEnabled(row.id), row.enabled) << row.id;
    EXPECT_EQ(m_window->IsVisible(row.id), row.visible) << row.id;
  }
  // The initial entries go in as AddString would put them.
  ASSERT_EQ(m_window->GetCount(kKind), 3);
  EXPECT_EQ(m_window->GetItemText(kKind, 0), "alpha");
  EXPECT_EQ(m_window->GetItemText(kKind, 1), "Beta");
  EXPECT_EQ(m_window->GetItemText(kKind, 2), "Zeta");
  // An index of -1 means that no entry is selected, which is also why GetText gave an empty string
  // for this list.
  EXPECT_EQ(m_window->GetCurSel(kKind), -1);
  EXPECT_EQ(m_window->FocusedId(), ui::IDOK);
  // Filling the window from its template is not recorded, so later tests can compare the whole
  // record with just their own calls.
  EXPECT_TRUE(m_toolkit.Changes().empty());
}

TEST_F(HeadlessWindowTest, UnknownIdentifiersDoNothing) {
  const int unknown = 999;
  m_window->SetText(unknown, "x");
  m_window->Enable(unknown, false);
  m_window->SetCheck(unknown, 1);
  m_window->SetPos(unknown, 5);
  EXPECT_EQ(m_window->AddString(unknown, "x"), -1);
  EXPECT_EQ(m_window->GetText(unknown), "");
  EXPECT_FALSE(m_window->IsEnabled(unknown));
  EXPECT_FALSE(m_window->IsVisible(unknown));
  EXPECT_EQ(m_window->GetCheck(unknown), 0);
  EXPECT_EQ(m_window->GetCount(unknown), 0);
  // An unknown control answers 0 here, unlike a list without a selection, which answers -1.
  EXPECT_EQ(m_window->GetCurSel(unknown), 0);
  EXPECT_EQ(m_window->GetPos(unknown), 0);
  EXPECT_EQ(m_window->GetText(ui::kNoId), "");
  EXPECT_FALSE(m_window->Click(unknown));
  EXPECT_TRUE(m_toolkit.Changes().empty());
  EXPECT_TRUE(m_events.seen.empty());
}

TEST_F(HeadlessWindowTest, SortedListSortsAddStringOnlyAndKeepsTheSelectedEntry) {
  m_window->SetCurSel(kKind, 1);                     // "Beta"
  EXPECT_EQ(m_window->AddString(kKind, "beta"), 2);  // after the entry equal but for case
  EXPECT_EQ(m_window->AddString(kKind, "Aaron"), 0);
  // InsertString puts the text where it is told, even in a sorted list, so "zz" comes first and
  // the list is no longer in order.
  EXPECT_EQ(m_window->InsertString(kKind, 0, "zz"), 0);
  // An index of -1 appends: six entries are present by now, so the new one gets index 6.
  EXPECT_EQ(m_window->InsertString(kKind, -1, "A0"), 6);
  // With seven entries the end is position 7, so 8 is refused and the list stays as it was.
  EXPECT_EQ(m_window->InsertString(kKind, 8, "beyond"), -1);
  EXPECT_EQ(m_window->InsertString(kKind, -2, "before"), -1);
  std::vector<std::string> entries;
  for (int i = 0; i < m_window->GetCount(kKind); ++i) entries.push_back(m_window->GetItemText(kKind, i));
  EXPECT_EQ(entries, (std::vector<std::string>{"zz", "Aaron", "alpha", "Beta", "beta", "Zeta", "A0"}));
  // "Beta" was selected at 1; "Aaron" and "zz" went in before it and moved it to 3, while "beta"
  // and "A0" went in behind it.
  EXPECT_EQ(m_window->GetCurSel(kKind), 3);
  EXPECT_EQ(m_window->GetText(kKind), "Beta");  // a drop-down list shows its selection
  EXPECT_EQ(m_window->GetItemText(kKind, 7), "");
}

TEST_F(HeadlessWindowTest, SelectionOutsideTheListClearsIt) {
  m_window->InsertString(kCombo, -1, "b");
  m_window->InsertString(kCombo, -1, "a");  // InsertString never sorts
  EXPECT_EQ(m_window->GetItemText(kCombo, 1), "a");
  m_window->SetCurSel(kCombo, 1);
  EXPECT_EQ(m_window->GetText(kCombo), "a");  // the combo's edit shows the choice
  for (int outside : {2, -1, -7}) {
    // Selects a valid entry first, so that each outside index has a selection to clear.
    m_window->SetCurSel(kCombo, 0);
    m_window->SetCurSel(kCombo, outside);
    EXPECT_EQ(m_window->GetCurSel(kCombo), -1) << outside;
    EXPECT_EQ(m_window->GetText(kCombo), "") << outside;
  }
}

TEST_F(HeadlessWindowTest, ClickReachesTheDialogOnlyForUsableButtons) {
  struct Row {
    int id;
    bool clicked;
    std::vector<std::string> seen;
  };
  // Click answers whether the control could be clicked, not whether the dialog heard of it:
  // kStatus and kKind answer true and yet log nothing.
  for (const Row& row : std::vector<Row>{{kGo, true, {"Clicked 200"}},
                                         {kHidden, false, {}},
                                         {kDisabled, false, {}},
                                         {kRadioX, false, {}},
                                         {kStatus, true, {}},  // a static takes no click
                                         {kKind, true, {}}}) {
    m_events.seen.clear();
    EXPECT_EQ(m_window->Click(row.id), row.clicked) << row.id;
    EXPECT_EQ(m_events.seen, row.seen) << row.id;
  }
}

TEST_F(HeadlessWindowTest, RadioClickSelectsWithinItsGroupOnly) {
  m_window->SetCheck(kRadioA, 1);
  m_window->SetCheck(kRadioC, 1);  // the program may check two; only a click excludes
  m_window->SetCheck(kRadioY, 1);
  EXPECT_EQ(m_window->GetCheck(kRadioA), 1);
  ASSERT_TRUE(m_window->Click(kRadioB));
  // The dialog hears of the clicked radio alone; the ones that lose their check send no notice.
  EXPECT_EQ(m_events.seen, std::vector<std::string>{"Clicked 211"});
  EXPECT_EQ(m_window->GetCheck(kRadioA), 0);
  EXPECT_EQ(m_window->GetCheck(kRadioB), 1);
  EXPECT_EQ(m_window->GetCheck(kRadioC), 0);
  EXPECT_EQ(m_window->GetCheck(kRadioY), 1);  // the next group is untouched
  ASSERT_TRUE(m_window->Click(kRadioB));      // a selected radio stays selected
  EXPECT_EQ(m_window->GetCheck(kRadioB), 1);
  // A group may show no selection at all.
  m_window->SetCheck(kRadioB, 0);
  for (int radio : {kRadioA, kRadioB, kRadioC}) EXPECT_EQ(m_window->GetCheck(radio), 0);
}

TEST_F(HeadlessWindowTest, CheckBoxClickToggles) {
  ASSERT_TRUE(m_window->Click(kCheck));
  EXPECT_EQ(m_window->GetCheck(kCheck), 1);
  ASSERT_TRUE(m_window->Click(kCheck));
  EXPECT_EQ(m_window->GetCheck(kCheck), 0);
  // No reaction is set on the events, so the check changed by the window's own doing and the
  // dialog merely heard of each click.
  EXPECT_EQ(m_events.seen, (std::vector<std::string>{"Clicked 230", "Clicked 230"}));
}

TEST_F(HeadlessWindowTest, EditLosesTheFocusBeforeTheClickThatTookIt) {
  std::string textSeenOnKillFocus;
  // The reaction runs while the notice is being delivered, so it reads the edit's text as the
  // dialog would find it at that moment.
  m_events.react = [&](const std::string& event) {
    if (event == "KillFocus 212") textSeenOnKillFocus = m_window->GetText(kEdit);
  };
  ASSERT_TRUE(m_window->TypeText(kEdit, "123abc"));
  // TypeText replaces the text instead of adding to it, which is why the loss of focus below finds
  // "456" and not "123abc456".
  ASSERT_TRUE(m_window->TypeText(kEdit, "456"));  // still focused: no loss
  EXPECT_FALSE(m_window->Click(kDisabled));       // a disabled button takes no focus
  ASSERT_TRUE(m_window->Click(kGo));
  // The order matters to a dialog that takes over the edit's value on losing focus: the value has
  // to be in place before the button's handler uses it.
  EXPECT_EQ(m_events.seen, (std::vector<std::string>{"KillFocus 212", "Clicked 200"}));
  EXPECT_EQ(textSeenOnKillFocus, "456");
  EXPECT_EQ(m_window->FocusedId(), kGo);
}

TEST_F(HeadlessWindowTest, FocusLeavesAnEditByEveryRoute) {
  using Move = std::function<bool(HeadlessWindow&)>;
  const std::vector<std::pair<Move, std::vector<std::string>>> moves{
      {[](HeadlessWindow& w) { return w.Click(kStatus); }, {"KillFocus 212"}},
      {[](HeadlessWindow& w) { return w.SelectItem(kKind, 2); }, {"KillFocus 212", "SelChange 202"}},
      {[](HeadlessWindow& w) { return w.Focus(kCheck); }, {"KillFocus 212"}},
      {[](HeadlessWindow& w) { return w.KillFocus(kEdit); }, {"KillFocus 212"}},
      {[](HeadlessWindow& w) { return w.TypeText(kCombo, "x"); }, {"KillFocus 212"}},
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    // Typing brings the focus back to the edit for every move; what that logged is cleared before
    // the move itself is checked.
    ASSERT_TRUE(m_window->TypeText(kEdit, "7"));
    m_events.seen.clear();
    EXPECT_TRUE(moves[i].first(*m_window)) << i;
    EXPECT_EQ(m_events.seen, moves[i].second) << i;
  }
  // The last move typed into kCombo, so kEdit has no focus left to lose.
  EXPECT_FALSE(m_window->KillFocus(kEdit));  // the combo has it
  // The list holds three entries, 0 to 2, so 3 can't be chosen.
  EXPECT_FALSE(m_window->SelectItem(kKind, 3));
}

TEST_F(HeadlessWindowTest, EnterPressesTheFocusedPushButtonElseExit) {
  struct Row {
    std::function<void(HeadlessWindow&)> before;
    bool pressed;
    std::vector<std::string> seen;
  };
  // Enter presses a focused push button, and from any other control tried here it goes to IDOK. If
  // that is disabled too, nothing is pressed.
  const std::vector<Row> rows{
      {[](HeadlessWindow& w) { w.Focus(kGo); }, true, {"Clicked 200"}},
      {[](HeadlessWindow& w) { w.Focus(ui::IDOK); }, true, {"Clicked 1"}},
      {[](HeadlessWindow& w) { w.TypeText(kEdit, "5"); }, true, {"Clicked 1"}},  // the edit keeps the focus
      {[](HeadlessWindow& w) { w.Focus(kCheck); }, true, {"Clicked 1"}},
      {[](HeadlessWindow& w) {
         w.Focus(kRadioA);
         // Nothing enables IDOK again, so this row has to stay the last one.
         w.Enable(ui::IDOK, false);
       },
       false,
       {}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].before(*m_window);
    // Drops what the preparation logged, such as the edit's KillFocus when the fourth row moves
    // the focus from kEdit to kCheck.
    m_events.seen.clear();
    EXPECT_EQ(m_window->PressEnter(), rows[i].pressed) << i;
    EXPECT_EQ(m_events.seen, rows[i].seen) << i;
  }
}

TEST_F(HeadlessWindowTest, EscapeCloseBoxAndSystemMenuReachTheDialog) {
  m_window->PressEscape();
  m_window->CloseBox();
  // The item is not in the menu yet, so choosing it fails and logs nothing.
  EXPECT_FALSE(m_window->ChooseSystemMenuItem(16));
  EXPECT_TRUE(m_window->AddSystemMenuItem(16, "&About..."));
  EXPECT_TRUE(m_window->ChooseSystemMenuItem(16));
  // Escape and the close box reach the dialog as the same notice, so it can't tell them apart.
  EXPECT_EQ(m_events.seen, (std::vector<std::string>{"Cancel", "Cancel", "Sys 16"}));
  EXPECT_EQ(m_window->SystemMenu(), std::vector<std::string>{"&About..."});
  EXPECT_FALSE(m_window->Ended());  // the dialog decides whether to end

  // This template is built with the caption style alone, and its window then refuses a system menu
  // item.
  const ui::DialogTemplate plain = Template(ui::kDialogCaption);
  Events events;
  const auto window = m_toolkit.CreateDialogWindow(plain, events, nullptr);
  EXPECT_FALSE(window->AddSystemMenuItem(16, "&About..."));
}

TEST_F(HeadlessWindowTest, ProgressPositionStaysInsideTheRange) {
  EXPECT_EQ(m_window->GetPos(kProgress), 0);
  m_window->SetRange(kProgress, 0, 1024);
  // Each setting answers with the position it replaced.
  struct Step {
    int set, previous, expected;
  };
  // Setting 2000 stores 1024, the top of the range, and the next step shows it: setting -3 answers
  // 1024 as the position replaced, then stores 0.
  for (const Step& step : {Step{512, 0, 512}, Step{2000, 512, 1024}, Step{-3, 1024, 0}}) {
    EXPECT_EQ(m_window->SetPos(kProgress, step.set), step.previous) << step.set;
    EXPECT_EQ(m_window->GetPos(kProgress), step.expected) << step.set;
  }
  m_window->SetPos(kProgress, 900);
  m_window->SetRange(kProgress, 0, 256);  // a smaller range pulls the position in
  EXPECT_EQ(m_window->GetPos(kProgress), 256);
}

TEST_F(HeadlessWindowTest, ChangesAreRecordedInOrderAndHeard) {
  std::vector<ControlChange> heard;
  m_toolkit.SetChangeListener([&](const ControlChange& change) { heard.push_back(change); });
  m_window->SetText(kStatus, "Reading...");
  m_window->SetText(kStatus, "Reading...");  // no change
  m_window->Enable(kGo, false);
  m_window->Enable(kGo, false);
  m_window->Show(kHidden, true);
  // The position 0 already lies within 0 to 10, so this records a Range change and no Position
  // change.
  m_window->SetRange(kProgress, 0, 10);
  m_window->SetPos(kProgress, 4);
  m_window->AddString(kCombo, "dev");
  // Writes two records, the selection and then the text, because the combo's edit takes over the
  // chosen entry.
  m_window->SetCurSel(kCombo, 0);
  m_window->Click(kCheck);
  // Ten calls give nine records: the repeated SetText and Enable add none, and SetCurSel adds two.
  // Each record starts with the window's id, 300, and the control's.
  const std::vector<ControlChange> expected{
      {300, kStatus, ChangeKind::Text, "Reading..."}, {300, kGo, ChangeKind::Enabled, "", 0},
      {300, kHidden, ChangeKind::Visible, "", 1},     {300, kProgress, ChangeKind::Range, "", 0, 10},
      {300, kProgress, ChangeKind::Position, "", 4},  {300, kCombo, ChangeKind::Items, "dev"},
      {300, kCombo, ChangeKind::Selection, "", 0},    {300, kCombo, ChangeKind::Text, "dev"},
      {300, kCheck, ChangeKind::Check, "", 1},
  };
  EXPECT_EQ(m_toolkit.Changes(), expected);
  EXPECT_EQ(heard, expected);
  m_toolkit.ClearRecords();
  EXPECT_TRUE(m_toolkit.Changes().empty());
}

TEST_F(HeadlessWindowTest, ChangesNotKeptAreStillHeard) {
  std::vector<ControlChange> heard;
  m_toolkit.SetChangeListener([&](const ControlChange& change) { heard.push_back(change); });
  m_toolkit.SetKeepChanges(false);
  // No SetRange came before, so 7 has to fit the range that a progress control starts with;
  // otherwise the recorded value would differ.
  m_window->SetPos(kProgress, 7);
  EXPECT_TRUE(m_toolkit.Changes().empty());
  EXPECT_EQ(heard, (std::vector<ControlChange>{{300, kProgress, ChangeKind::Position, "", 7}}));
}

TEST_F(HeadlessWindowTest, MessageBoxesAreAnsweredByTheScriptAndRecorded) {
  // No handler is set yet, and the toolkit then answers IDOK by itself.
  EXPECT_EQ(m_window->MessageBox("Done", "app", ui::MB_OK | ui::MB_ICONEXCLAMATION), ui::IDOK);
  m_toolkit.SetMessageBoxHandler([](const std::string&, const std::string&, unsigned type) {
    // The type holds buttons and icon in one number, so the icon bits are masked off before
    // comparing: 0x11 leaves 1, which is MB_OKCANCEL.
    return (type & ui::kMessageBoxButtonsMask) == ui::MB_OKCANCEL ? ui::IDCANCEL : ui::IDOK;
  });
  EXPECT_EQ(m_window->MessageBox("Sure?", "Error", ui::MB_OKCANCEL | ui::MB_ICONERROR), ui::IDCANCEL);
  const auto boxes = m_toolkit.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Done");
  EXPECT_EQ(boxes[0].caption, "app");
  // MB_OK is 0, so just the 0x30 of the exclamation icon is left in the type.
  EXPECT_EQ(boxes[0].type, 0x30u);
  EXPECT_EQ(boxes[0].answer, ui::IDOK);
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[1].type, 0x11u);
  EXPECT_EQ(boxes[1].answer, ui::IDCANCEL);
}

TEST_F(HeadlessWindowTest, FileDialogAppendsTheDefaultExtensionToANameWithout) {
  struct Row {
    ui::FileDialogResult result;
    std::string typed;
    std::string path;
  };
  // The third row has a dot in a folder name, which doesn't count as an extension, so ".bin" is
  // still added.
  for (const Row& row : std::vector<Row>{{ui::FileDialogResult::Ok, "/tmp/image", "/tmp/image.bin"},
                                         {ui::FileDialogResult::Ok, "/tmp/image.rom", "/tmp/image.rom"},
                                         {ui::FileDialogResult::Ok, "/tmp/v1.2/image", "/tmp/v1.2/image.bin"},
                                         {ui::FileDialogResult::Cancelled, "/tmp/image", ""},
                                         {ui::FileDialogResult::Failed, "no display", ""}}) {
    // Empties the records on every pass, so that exactly one file dialog is expected below.
    m_toolkit.ClearRecords();
    // The lambda refers to this pass's row, so each pass has to set a new handler.
    m_toolkit.SetFileDialogHandler([&row](const ui::FileDialogRequest&, std::string* path) {
      *path = row.typed;
      return row.result;
    });
    // A marker that shows whether FileDialog wrote to the caller's string. On a cancel it stays,
    // even though the handler had filled in "/tmp/image".
    std::string path = "untouched";
    const ui::FileDialogRequest request{false, "bin", "EEPROM image (*.bin)|*.bin||", "", ""};
    EXPECT_EQ(m_window->FileDialog(request, &path), row.result) << row.typed;
    // A failed dialog's answer is why it failed.
    const std::string answer = row.result == ui::FileDialogResult::Failed ? row.typed : "untouched";
    EXPECT_EQ(path, row.result == ui::FileDialogResult::Ok ? row.path : answer) << row.typed;
    const auto records = m_toolkit.FileDialogs();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].request.open);
    EXPECT_EQ(records[0].request.filter, request.filter);
    // The record holds the finished path, extension included. For a cancelled or failed dialog it
    // is empty, and the reason of a failure goes to the caller alone.
    EXPECT_EQ(records[0].path, row.path);
  }
}

TEST(HeadlessToolkit, FileDialogIsCancelledUnlessScripted) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate t = Template();
  Events events;
  const auto window = toolkit.CreateDialogWindow(t, events, nullptr);
  std::string path;
  EXPECT_EQ(window->FileDialog({true, "bin", "", "", ""}, &path), ui::FileDialogResult::Cancelled);
  EXPECT_EQ(path, "");
}

TEST(HeadlessToolkit, RunModalServesTheWindowUntilAWorkerEndsIt) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate t = Template();
  Events events;
  const auto window = toolkit.CreateDialogWindow(t, events, nullptr);
  // The worker waits for the answer of its box while the UI thread is modal.
  auto worker = toolkit.StartThread([&] {
    window->SetText(kStatus, "busy");
    // No message box handler is set, so the answer is IDOK and the worker goes on to end the
    // dialog.
    if (window->MessageBox("go on?", "app", ui::MB_OKCANCEL) == ui::IDOK) window->EndDialog(ui::IDOK);
  });
  ASSERT_TRUE(worker);
  // Returns the code given to EndDialog. The worker may get there before the loop starts, which
  // works because an end set early is kept, as EndBeforeRunModalReturnsAtOnce checks.
  EXPECT_EQ(window->RunModal(), ui::IDOK);
  worker->Join();
  EXPECT_EQ(window->GetText(kStatus), "busy");
  EXPECT_EQ(toolkit.ModalRuns(), std::vector<int>{300});
}

// Shown once per window, before the modal loop's first event, whether the
// window came up by RunModal or by a driver before it.
TEST(HeadlessToolkit, WindowTellsItIsShownOnce) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate t = Template();
  std::vector<std::string> seenWhenModal;
  for (bool appearFirst : {false, true}) {
    Events events;
    const auto window = toolkit.CreateDialogWindow(t, events, nullptr);
    // Creating a window does not show it, so nothing has been logged yet.
    EXPECT_TRUE(events.seen.empty());
    if (appearFirst) {
      EXPECT_TRUE(toolkit.Window(t.id)->Appear());
    }
    // The handler runs inside RunModal and copies the log at that point, so "Shown" in the copy
    // proves that the notice came before the loop's work.
    toolkit.SetModalHandler([&](HeadlessWindow& w) {
      seenWhenModal = events.seen;
      w.EndDialog(ui::IDOK);
    });
    window->RunModal();
    EXPECT_EQ(seenWhenModal, std::vector<std::string>{"Shown"}) << appearFirst;
    // The window has been shown by now on either path, so Appear answers false and sends no second
    // notice.
    EXPECT_FALSE(toolkit.Window(t.id)->Appear());
    EXPECT_EQ(events.seen, std::vector<std::string>{"Shown"}) << appearFirst;
  }
}

TEST(HeadlessToolkit, EndBeforeRunModalReturnsAtOnce) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate t = Template();
  Events events;
  const auto window = toolkit.CreateDialogWindow(t, events, nullptr);
  // The result is kept in the window until RunModal asks for it, so no handler or worker is needed
  // to end the loop.
  window->EndDialog(ui::IDCANCEL);
  EXPECT_EQ(window->RunModal(), ui::IDCANCEL);
}

TEST(HeadlessToolkit, NestedModalWindowIsEscapedUnlessScripted) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate mainTemplate = Template();
  ui::DialogTemplate aboutTemplate = Template();
  // Both templates come from the same function, so the second one needs its own id for Window and
  // ModalRuns to tell the two apart.
  aboutTemplate.id = 100;
  Events mainEvents;
  Events aboutEvents;
  const auto main = toolkit.CreateDialogWindow(mainTemplate, mainEvents, nullptr);
  auto about = toolkit.CreateDialogWindow(aboutTemplate, aboutEvents, main.get());
  // The Escape arrives as Cancel and doesn't end the window by itself, so the reaction has to. It
  // refers to the variable about, which is why that is declared first.
  aboutEvents.react = [&](const std::string& event) {
    if (event == "Cancel") about->EndDialog(ui::IDCANCEL);
  };
  EXPECT_EQ(about->RunModal(), ui::IDCANCEL);
  EXPECT_EQ(aboutEvents.seen, (std::vector<std::string>{"Shown", "Cancel"}));

  // A scripted handler reads the nested window and ends it its own way.
  std::string seenTitle;
  toolkit.SetModalHandler([&](HeadlessWindow& window) {
    seenTitle = window.Title();
    window.EndDialog(ui::IDOK);
  });
  // The new window is created before the assignment destroys the old one, so two windows with id
  // 100 exist for a moment. Destroying the old one must not remove the new one from the lookup,
  // which the check of Window(100) below confirms.
  about = toolkit.CreateDialogWindow(aboutTemplate, aboutEvents, main.get());
  EXPECT_EQ(about->RunModal(), ui::IDOK);
  EXPECT_EQ(seenTitle, "Test dialog");
  EXPECT_EQ(toolkit.ModalRuns(), (std::vector<int>{100, 100}));
  EXPECT_EQ(toolkit.Window(100), about.get());
  // The toolkit keeps no window alive: once its owner lets go, the lookup by id gives null.
  about.reset();
  EXPECT_EQ(toolkit.Window(100), nullptr);
}

TEST(HeadlessToolkit, ThreadStartCanBeMadeToFail) {
  HeadlessToolkit toolkit;
  bool ran = false;
  auto worker = toolkit.StartThread([&] { ran = true; });
  ASSERT_TRUE(worker);
  // Join has to come before the flag is read, because the worker writes it without a lock.
  worker->Join();
  EXPECT_TRUE(ran);
  toolkit.SetThreadStartFails(true);
  ran = false;
  // A failed start gives a null thread object and drops the function without running it.
  EXPECT_EQ(toolkit.StartThread([&] { ran = true; }), nullptr);
  EXPECT_FALSE(ran);
}

TEST(HeadlessToolkit, WorkerAndDriverMayCallAtOnce) {
  HeadlessToolkit toolkit;
  const ui::DialogTemplate t = Template();
  Events events;
  const auto window = toolkit.CreateDialogWindow(t, events, nullptr);
  auto* driver = toolkit.Window(t.id);
  // Set before the worker starts, so that no position up to 2000 is cut; it also accounts for the
  // 1 in the sum of changes below.
  window->SetRange(kProgress, 0, 2000);
  auto worker = toolkit.StartThread([&] {
    // Starts at 1 because the position is already 0, and setting it again would record nothing. So
    // each of the 2000 calls is a change.
    for (int i = 1; i <= 2000; ++i) window->SetPos(kProgress, i);
  });
  for (int i = 0; i < 500; ++i) driver->Click(kCheck);
  worker->Join();
  EXPECT_EQ(window->GetPos(kProgress), 2000);
  // An even number of clicks, 500, brings the check box back to unchecked.
  EXPECT_EQ(window->GetCheck(kCheck), 0);
  // One range, 2000 positions and 500 checks make 2501 records; an entry lost between the two
  // threads would show up in this count.
  EXPECT_EQ(toolkit.Changes().size(), 1u + 2000u + 500u);
}

}  // namespace
