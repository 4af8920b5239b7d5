// SPDX-License-Identifier: MIT
#include "platform/qt/window.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/filedialog.h"
#include "platform/qt/toolkit.h"
#include "tests/support/qt/qtapp.h"
#include "tests/support/testdialog.h"

using namespace testdialog;

namespace {

// Drives a dialog that the Qt toolkit builds from a test template, and compares what the real Qt
// widgets show with what the window interface returns and which events were recorded. The fixture
// makes a new window for each of its tests; a test acts through QTest or the interface, then reads
// the widgets and m_events.seen. Calls that block in a modal loop need their answer queued
// beforehand, by WhenModal, a timer or a worker thread. The last two tests use no window. The
// environment is registered here during static initialization, before the tests run, and
// GoogleTest owns the object.
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() : m_template(Template()) {
    m_window = m_toolkit.CreateDialogWindow(m_template, m_events, nullptr);
    m_dialog = static_cast<ui::QtWindow*>(m_window.get())->Widget();
  }

  template <class T = QWidget>
  T* Control(int id) const {
    // A control with id 200 is found under the object name "id200". The result is null when no
    // child has that name or when it is not a T.
    return m_dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
  }

  // Shown and active, so that focus and keys behave as for a user.
  void ShowActive() {
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog);
  }

  ui::QtToolkit m_toolkit;
  ui::DialogTemplate m_template;
  Events m_events;
  // Declared after the toolkit, template and events, so it is destroyed before them.
  std::unique_ptr<ui::IDialogWindow> m_window;
  // Borrowed from m_window; the fixture never deletes it.
  QDialog* m_dialog = nullptr;
};

TEST_F(QtWindowTest, HoldsEveryControlOfTheTemplateInItsInitialState) {
  ASSERT_NE(m_window, nullptr);
  EXPECT_EQ(m_dialog->windowTitle(), "Test dialog");
  const std::vector<std::pair<ui::ControlKind, const char*>> classes{
      {ui::ControlKind::PushButton, "QPushButton"}, {ui::ControlKind::DefPushButton, "QPushButton"},
      {ui::ControlKind::CheckBox, "QCheckBox"},     {ui::ControlKind::RadioButton, "QRadioButton"},
      {ui::ControlKind::Static, "QLabel"},          {ui::ControlKind::Edit, "QLineEdit"},
      {ui::ControlKind::DropDownList, "QComboBox"}, {ui::ControlKind::DropDownCombo, "QComboBox"},
      {ui::ControlKind::Progress, "QProgressBar"},
  };
  for (const ui::ControlTemplate& source : m_template.controls) {
    // Controls without an id of their own cannot be looked up by one.
    if (source.id == ui::kNoId) continue;
    QWidget* widget = Control(source.id);
    ASSERT_NE(widget, nullptr) << source.id;
    for (const auto& [kind, className] : classes)
      if (kind == source.kind) {
        EXPECT_TRUE(widget->inherits(className)) << source.id;
      }
    EXPECT_EQ(widget->isEnabled(), (source.style & ui::kStyleDisabled) == 0) << source.id;
    // isVisible would be false for every child here, as the dialog has not been shown; isHidden
    // tells the control's own state.
    EXPECT_EQ(widget->isHidden(), (source.style & ui::kStyleHidden) != 0) << source.id;
    // A drop-down list shows only a chosen entry, and none is chosen yet, so its text is empty
    // whatever the template says.
    EXPECT_EQ(m_window->GetText(source.id), source.kind == ui::ControlKind::DropDownList ? "" : source.text)
        << source.id;
  }
  EXPECT_EQ(Control<QComboBox>(kKind)->isEditable(), false);
  EXPECT_EQ(Control<QComboBox>(kCombo)->isEditable(), true);
  // Sorted, yet nothing chosen: Qt would choose the first entry by itself.
  EXPECT_EQ(m_window->GetItemText(kKind, 0), "alpha");
  // Sorting ignores case: by character code "Zeta" would come before "alpha".
  EXPECT_EQ(m_window->GetItemText(kKind, 2), "Zeta");
  EXPECT_EQ(m_window->GetCurSel(kKind), -1);
  EXPECT_EQ(m_window->AddString(kCombo, "first"), 0);
  // The entry just added went into an empty list, which is where Qt would select it.
  EXPECT_EQ(m_window->GetCurSel(kCombo), -1);
  // The frame lies behind the radios it frames.
  const QObjectList children = m_dialog->children();
  const auto* frame = m_dialog->findChild<QGroupBox*>();
  // Qt keeps sibling widgets in this list from the bottom of the stack to the top, so a lower
  // index lies further back.
  EXPECT_LT(children.indexOf(frame), children.indexOf(Control(kRadioA)));
}

TEST_F(QtWindowTest, TabOrderIsTemplateOrder) {
  std::vector<int> expected;
  for (const ui::ControlTemplate& source : m_template.controls)
    if (source.style & ui::kStyleTabStop) expected.push_back(source.id);
  std::vector<int> chain;
  QWidget* widget = Control(expected.front());
  // The focus chain is a ring that also holds widgets Tab skips. The walk ends back at the first
  // tab stop, or once it has collected one entry more than expected, so a wrong chain cannot keep
  // it going.
  do {
    // "id212" without its first two characters gives 212; a name whose rest is no number gives 0
    // and breaks the match.
    if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget->objectName().mid(2).toInt());
    widget = widget->nextInFocusChain();
  } while (widget != Control(expected.front()) && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

TEST_F(QtWindowTest, ClicksReachTheDialogAndRadiosExcludeWithinTheirGroup) {
  ShowActive();
  // These two calls must record nothing: the list below starts with the first mouse click.
  m_window->SetCheck(kRadioA, 1);
  m_window->SetCheck(kRadioY, 1);
  QTest::mouseClick(Control(kGo), Qt::LeftButton);
  QTest::mouseClick(Control(kRadioB), Qt::LeftButton);
  QTest::mouseClick(Control(kRadioB), Qt::LeftButton);  // stays selected
  QTest::mouseClick(Control(kCheck), Qt::LeftButton);
  QTest::mouseClick(Control(kDisabled), Qt::LeftButton);
  QTest::keyClick(Control(kKind), Qt::Key_Down);
  // Clicking the selected radio reports 211 a second time, while the disabled control reports
  // nothing. The Down key moves the list from no selection to entry 0, which is the one SelChange.
  EXPECT_EQ(m_events.seen,
            (std::vector<std::string>{"Clicked 200", "Clicked 211", "Clicked 211", "Clicked 230", "SelChange 202"}));
  EXPECT_EQ(m_window->GetCheck(kRadioA), 0);
  EXPECT_EQ(m_window->GetCheck(kRadioB), 1);
  EXPECT_EQ(m_window->GetCheck(kRadioY), 1);
  EXPECT_EQ(m_window->GetCheck(kCheck), 1);
  EXPECT_EQ(m_window->GetCurSel(kKind), 0);
  // The program may leave a group without a selection.
  m_window->SetCheck(kRadioB, 0);
  for (int radio : {kRadioA, kRadioB, kRadioC}) EXPECT_EQ(m_window->GetCheck(radio), 0);
}

TEST_F(QtWindowTest, EditLosesTheFocusBeforeTheClick) {
  ShowActive();
  std::string textOnKillFocus;
  // Reads the text while the event is being handled, which shows that the typed characters are
  // already there at that moment.
  m_events.react = [&](const std::string& event) {
    if (event == "KillFocus 212") textOnKillFocus = m_window->GetText(kEdit);
  };
  Control(kEdit)->setFocus();
  QTest::keyClicks(Control(kEdit), "123abc");
  // The press moves the focus to the button and the release makes the click, hence the order of
  // the two events.
  QTest::mouseClick(Control(kGo), Qt::LeftButton);
  EXPECT_EQ(m_events.seen, (std::vector<std::string>{"KillFocus 212", "Clicked 200"}));
  EXPECT_EQ(textOnKillFocus, "123abc");
}

TEST_F(QtWindowTest, EnterPressesTheFocusedPushButtonElseExit) {
  ShowActive();
  struct Row {
    int focus;
    bool exitEnabled;
    std::vector<std::string> seen;
  };
  // Only a focused push button takes Enter for itself; from the other controls it goes to the IDOK
  // button. The last row disables that button, and then nothing is pressed.
  for (const Row& row : std::vector<Row>{{kGo, true, {"Clicked 200"}},
                                         {ui::IDOK, true, {"Clicked 1"}},
                                         {kEdit, true, {"Clicked 1"}},
                                         {kCheck, true, {"Clicked 1"}},
                                         {kCombo, true, {"Clicked 1"}},
                                         {kEdit, false, {}}}) {
    m_window->Enable(ui::IDOK, row.exitEnabled);
    Control(row.focus)->setFocus();
    m_events.seen.clear();
    // Sent to the widget that really holds the focus, as a user's key would be. Return and the
    // keypad's Enter are different key codes in Qt, so each is tried.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_events.seen, row.seen) << row.focus;
    m_events.seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(m_events.seen, row.seen) << row.focus << " keypad";
  }
}

TEST_F(QtWindowTest, EscapeAndCloseBoxAskTheDialogWhichDecides) {
  ShowActive();
  QTest::keyClick(m_dialog, Qt::Key_Escape);
  // The close is refused because the handler has not ended the dialog; it only records a second
  // Cancel after the one from Escape.
  EXPECT_FALSE(m_dialog->close());
  EXPECT_TRUE(m_dialog->isVisible());
  EXPECT_EQ(m_events.seen, (std::vector<std::string>{"Cancel", "Cancel"}));
  m_events.react = [&](const std::string& event) {
    if (event == "Cancel") m_window->EndDialog(ui::IDCANCEL);
  };
  EXPECT_TRUE(m_dialog->close());
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_EQ(m_window->RunModal(), ui::IDCANCEL);  // ended before: returns at once
}

TEST_F(QtWindowTest, SystemMenuEntriesLiveInTheContextMenu) {
  ShowActive();
  ASSERT_TRUE(m_window->AddSystemMenuItem(16, "&About..."));
  QString entry;
  // Queued before the event is sent, because the open menu runs its own loop inside sendEvent and
  // the timer fires there.
  QTimer::singleShot(0, [&entry] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    entry = menu->actions().front()->text();
    menu->actions().front()->trigger();
    // Triggering an action from code leaves the menu open; closing it lets sendEvent return.
    menu->close();
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), m_dialog->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(m_dialog, &click);
  EXPECT_EQ(entry, "&About...");
  EXPECT_EQ(m_events.seen, std::vector<std::string>{"Sys 16"});

  const ui::DialogTemplate plain = Template(ui::kDialogCaption);
  // Separate events, so that this second window cannot add to m_events.
  Events events;
  EXPECT_FALSE(m_toolkit.CreateDialogWindow(plain, events, nullptr)->AddSystemMenuItem(16, "&About..."));
}

TEST_F(QtWindowTest, MessageBoxHasTheCaptionIconAndButtonsOfItsType) {
  struct Row {
    unsigned type;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
  };
  // The low digit picks the buttons and the high one the icon: 0x11 has the icon of 0x10 and adds
  // Cancel. It appears twice so that both answers are tried.
  for (const Row& row : std::vector<Row>{
           {0x10, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, ui::IDOK},
           {0x11, QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, ui::IDCANCEL},
           {0x11, QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, ui::IDOK},
           {0x20, QMessageBox::Question, QMessageBox::Ok, QMessageBox::Ok, ui::IDOK},
           {0x30, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, ui::IDOK},
           {0x40, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, ui::IDOK},
           {0x00, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, ui::IDOK}}) {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Must be set up before MessageBox blocks. It copies what the box shows while it is open, then
    // clicks the button that ends it.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      box->button(row.press)->click();
    });
    EXPECT_EQ(m_window->MessageBox("Writting failed", "quillon", row.type), row.answer) << row.type;
    EXPECT_EQ(caption, "quillon");
    EXPECT_EQ(text, "Writting failed");
    EXPECT_EQ(icon, row.icon) << row.type;
    EXPECT_EQ(buttons, row.buttons) << row.type;
  }
}

TEST_F(QtWindowTest, WorkerCallsTakeEffectBeforeTheyReturnWhileTheLoopRuns) {
  std::string labelSeenByWorker;
  int posSeenByWorker = -1;
  int answer = 0;
  // Set up before the worker starts, as the box opens from the worker's call while this thread is
  // inside RunModal.
  WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
  auto worker = m_toolkit.StartThread([&] {
    m_window->SetText(kStatus, "Reading...");
    // The call has returned, so the label must show the text already.
    labelSeenByWorker = Control<QLabel>(kStatus)->text().toStdString();
    m_window->SetRange(kProgress, 0, 1024);
    m_window->SetPos(kProgress, 512);
    posSeenByWorker = Control<QProgressBar>(kProgress)->value();
    answer = m_window->MessageBox("Done", "quillon", ui::MB_OK);  // served by the UI thread's loop
    // Ends the RunModal below, which would otherwise keep waiting.
    m_window->EndDialog(ui::IDOK);
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(m_window->RunModal(), ui::IDOK);
  // The three results are plain variables written by the worker; joining first makes them safe to
  // read here.
  worker->Join();
  EXPECT_EQ(labelSeenByWorker, "Reading...");
  EXPECT_EQ(posSeenByWorker, 512);
  EXPECT_EQ(answer, ui::IDOK);
}

TEST_F(QtWindowTest, ProgressStaysInsideItsRangeAndAnEmptyRangeIsNoBusyBar) {
  m_window->SetRange(kProgress, 0, 1024);
  // SetPos returns the position before the call: 0 here, although 5000 is cut to 1024, and that
  // 1024 comes back from the next call.
  EXPECT_EQ(m_window->SetPos(kProgress, 5000), 0);
  EXPECT_EQ(m_window->GetPos(kProgress), 1024);
  EXPECT_EQ(m_window->SetPos(kProgress, 1024), 1024);
  m_window->SetRange(kProgress, 0, 0);
  EXPECT_EQ(m_window->GetPos(kProgress), 0);
  // A QProgressBar with minimum and maximum both 0 shows a busy animation, so the widget must keep
  // a real range even though GetPos reports 0.
  EXPECT_GT(Control<QProgressBar>(kProgress)->maximum(), Control<QProgressBar>(kProgress)->minimum());
}

TEST(QtFileDialog, FilterTextBecomesNameFilters) {
  // Names and patterns alternate between the bars, and ";" becomes a space: "Images|*.bin;*.rom"
  // gives "Images (*.bin *.rom)". A name that already carries its pattern does not get it twice,
  // and a name without a pattern gives no filter.
  const std::vector<std::pair<std::string, QStringList>> rows{
      {"EEPROM image (*.bin)|*.bin||", {"EEPROM image (*.bin)"}},
      {"Images|*.bin;*.rom|All files|*.*||", {"Images (*.bin *.rom)", "All files (*.*)"}},
      {"", {}},
      {"Dangling|", {}},
  };
  for (const auto& [filter, expected] : rows) EXPECT_EQ(ui::NameFilters(filter), expected) << filter;
}

TEST(QtToolkit, WorkerThreadRunsAtOnceAndJoins) {
  ui::QtToolkit toolkit;
  std::atomic<bool> ran{false};
  // No event loop runs in this test, so the thread has to start without one.
  auto worker = toolkit.StartThread([&] { ran = true; });
  ASSERT_NE(worker, nullptr);
  worker->Join();
  EXPECT_TRUE(ran);
}

}  // namespace
