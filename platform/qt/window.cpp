// SPDX-License-Identifier: MIT
#include "platform/qt/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <type_traits>

#include "platform/qt/appicon.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/filedialog.h"
#include "platform/qt/messagebox.h"

namespace ui {
namespace {

bool AnyKind(ControlKind) { return true; }

bool IsCheckable(ControlKind kind) { return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton; }

bool IsList(ControlKind kind) { return kind == ControlKind::DropDownList || kind == ControlKind::DropDownCombo; }

bool IsProgress(ControlKind kind) { return kind == ControlKind::Progress; }

bool IsPushButton(ControlKind kind) { return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton; }

QComboBox* Combo(const QtControl& control) { return static_cast<QComboBox*>(control.widget); }

// CustomizeWindowHint drops Qt's default title bar buttons, so the style bits alone decide: with
// kDialogCaption but no kDialogSystemMenu the window has a title and no close button.
Qt::WindowFlags FlagsOf(const DialogTemplate& dialog) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (dialog.style & kDialogCaption) flags |= Qt::WindowTitleHint;
  if (dialog.style & kDialogSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return flags;
}

}  // namespace

QtWindow::QtWindow(const DialogTemplate& dialog, IDialogEvents& events, QtWindow* parent)
    : m_dialog(new QtDialog(events, parent ? parent->Widget() : nullptr)),
      m_bSystemMenu((dialog.style & kDialogSystemMenu) != 0) {
  m_dialog->setWindowFlags(FlagsOf(dialog));
  m_dialog->setWindowTitle(QString::fromStdString(dialog.title));
  m_dialog->setFont(DialogFont(dialog));
  // The units are measured from the dialog's font, so the font is set before them; the size and
  // the controls need them in turn.
  const DialogUnits units(m_dialog->font());
  m_dialog->setFixedSize(units.X(dialog.width), units.Y(dialog.height));
  m_controls = BuildControls(dialog, m_dialog, units);
  ConnectNotifications(events);
  // The first control takes the focus now, not when the window manager
  // first activates the window: by then the start-up work may have
  // disabled every control, and none would hold it afterwards.
  m_dialog->FocusFirstControl();
}

// A QPointer turns null when Qt deletes the dialog first, as it does with the children of a
// deleted widget; the delete then does nothing.
QtWindow::~QtWindow() { delete m_dialog.data(); }

// The connections keep `events` by reference, so it must outlive the dialog; they end with
// m_dialog, their context object.
void QtWindow::ConnectNotifications(IDialogEvents& events) {
  for (const auto& [id, control] : m_controls) {
    const int controlId = id;
    if (IsPushButton(control.kind) || IsCheckable(control.kind)) {
      // clicked, like activated below, is not emitted when code sets the state, so SetCheck and
      // SetCurSel send no command back to the program.
      QObject::connect(static_cast<QAbstractButton*>(control.widget), &QAbstractButton::clicked, m_dialog,
                       [&events, controlId] { events.OnCommand(controlId, Notification::Clicked); });
    } else if (IsList(control.kind)) {
      QObject::connect(Combo(control), qOverload<int>(&QComboBox::activated), m_dialog,
                       [&events, controlId] { events.OnCommand(controlId, Notification::SelChange); });
    } else if (control.kind == ControlKind::Edit) {
      m_dialog->WatchFocus(control.widget, controlId);
    }
  }
}

template <class Action>
auto QtWindow::OnUiThread(Action action) -> decltype(action()) {
  using Result = decltype(action());
  // A blocking queued call to the own thread would wait for itself for ever, so the UI thread runs
  // the action directly.
  if (QThread::currentThread() == m_dialog->thread()) return action();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(m_dialog, action, Qt::BlockingQueuedConnection);
  } else {
    // The lambda writes through references to this stack frame, which holds because the caller is
    // blocked until it has run.
    Result result{};
    QMetaObject::invokeMethod(
        m_dialog, [&result, &action] { result = action(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

// The lookup runs inside OnUiThread together with the action, so worker threads never touch
// m_controls themselves. An unknown id and a control of the wrong kind look alike to the caller:
// GetCheck on a push button gives 0, AddString on an edit field gives -1.
template <class Result, class Action>
Result QtWindow::WithControl(int id, bool (*accepts)(ControlKind), Result none, Action action) {
  return OnUiThread([&]() -> Result {
    const auto found = m_controls.find(id);
    if (found == m_controls.end() || !accepts(found->second.kind)) return none;
    return action(found->second);
  });
}

// EndDialog may come before this, for instance from start-up work; exec() would then show the
// dialog again and wait, so the stored result is returned at once.
int QtWindow::RunModal() {
  if (!m_bEnded) m_dialog->exec();
  return m_nResult;
}

void QtWindow::EndDialog(int result) {
  OnUiThread([&] {
    // Both are stored before done() lets exec() return, as RunModal takes m_nResult and ignores
    // the value of exec().
    m_bEnded = true;
    m_nResult = result;
    m_dialog->done(result);
  });
}

bool QtWindow::AddSystemMenuItem(unsigned command, const std::string& text) {
  return OnUiThread([&] {
    if (m_bSystemMenu) m_dialog->AddMenuItem(command, QString::fromStdString(text));
    return m_bSystemMenu;
  });
}

void QtWindow::SetIcon(int) {
  // The program has one icon.
  OnUiThread([&] { m_dialog->setWindowIcon(AppIcon()); });
}

void QtWindow::SetText(int id, const std::string& text) {
  WithControl(id, AnyKind, false, [&](QtControl& control) {
    SetControlText(control, text);
    return true;
  });
}

std::string QtWindow::GetText(int id) {
  return WithControl(id, AnyKind, std::string(), [](QtControl& control) { return ControlText(control); });
}

// Qt takes the focus from a control it disables and hands it on, control by
// control as a row of them is disabled, until none is left to take it: the
// first control of the row gets it back once it is enabled again, so that a
// keyboard user goes on where they were.
void QtWindow::Enable(int id, bool enable) {
  WithControl(id, AnyKind, false, [&](QtControl& control) {
    QWidget* widget = control.widget;
    // Read before setEnabled(), which may already move the focus on.
    const QWidget* focus = m_dialog->focusWidget();
    const bool hadFocus = focus && (focus == widget || widget->isAncestorOf(focus));
    widget->setEnabled(enable);
    if (!enable && hadFocus) {
      // Say control 1 has the focus and 1, 2 and 3 are disabled in turn. Disabling 1 stores 1 and
      // the hand-over to 2; disabling 2 finds the focus where Qt put it, so 1 stays stored and 3
      // becomes the new holder. Had the user moved to control 7 in between, disabling 7 would
      // start a new row with 7.
      if (m_nFocusTaken == kNoId || focus != m_focusHandedTo) m_nFocusTaken = id;
      m_focusHandedTo = m_dialog->focusWidget();
    }
    if (enable && id == m_nFocusTaken) {
      m_nFocusTaken = kNoId;
      focus = m_dialog->focusWidget();
      // If an enabled control holds the focus by now, it keeps it: the user may be typing there.
      if (!focus || !focus->isEnabled()) widget->setFocus(Qt::OtherFocusReason);
    }
    return true;
  });
}

bool QtWindow::IsEnabled(int id) {
  return WithControl(id, AnyKind, false, [](QtControl& control) { return control.widget->isEnabled(); });
}

void QtWindow::Show(int id, bool show) {
  WithControl(id, AnyKind, false, [&](QtControl& control) {
    control.widget->setVisible(show);
    return true;
  });
}

bool QtWindow::IsVisible(int id) {
  // The control's own state, also before the window is shown.
  return WithControl(id, AnyKind, false, [](QtControl& control) { return !control.widget->isHidden(); });
}

void QtWindow::SetCheck(int id, int state) {
  WithControl(id, IsCheckable, false, [&](QtControl& control) {
    static_cast<QAbstractButton*>(control.widget)->setChecked(state != 0);
    return true;
  });
}

int QtWindow::GetCheck(int id) {
  return WithControl(id, IsCheckable, 0, [](QtControl& control) {
    return static_cast<QAbstractButton*>(control.widget)->isChecked() ? 1 : 0;
  });
}

int QtWindow::AddString(int id, const std::string& text) {
  return WithControl(id, IsList, -1, [&](QtControl& control) {
    const int position = AddPosition(control, text);
    InsertEntry(control, position, text);
    return position;
  });
}

int QtWindow::InsertString(int id, int index, const std::string& text) {
  return WithControl(id, IsList, -1, [&](QtControl& control) {
    const int count = Combo(control)->count();
    // With 3 entries, -1 and 3 both append at 3, while 4 and -2 are refused with -1.
    if (index < -1 || index > count) return -1;
    const int position = index == -1 ? count : index;
    InsertEntry(control, position, text);
    return position;
  });
}

int QtWindow::GetCount(int id) {
  return WithControl(id, IsList, 0, [](QtControl& control) { return Combo(control)->count(); });
}

std::string QtWindow::GetItemText(int id, int index) {
  return WithControl(id, IsList, std::string(), [&](QtControl& control) {
    return index >= 0 && index < Combo(control)->count() ? Combo(control)->itemText(index).toStdString()
                                                         : std::string();
  });
}

void QtWindow::SetCurSel(int id, int index) {
  WithControl(id, IsList, false, [&](QtControl& control) {
    // An index outside the list clears the selection.
    Combo(control)->setCurrentIndex(index >= 0 && index < Combo(control)->count() ? index : -1);
    return true;
  });
}

int QtWindow::GetCurSel(int id) {
  return WithControl(id, IsList, 0, [](QtControl& control) { return Combo(control)->currentIndex(); });
}

void QtWindow::SetRange(int id, int lower, int upper) {
  WithControl(id, IsProgress, false, [&](QtControl& control) {
    control.lower = lower;
    control.upper = upper;
    // A narrower range pulls the position in: 80 becomes 50 when the range turns 0 to 50.
    // std::clamp is undefined when its upper bound lies under the lower one, so a reversed range
    // such as 10 to 5 counts as 10 to 10 here.
    control.position = std::clamp(control.position, lower, std::max(lower, upper));
    ShowProgress(control);
    return true;
  });
}

int QtWindow::SetPos(int id, int position) {
  return WithControl(id, IsProgress, 0, [&](QtControl& control) {
    // In a range of 0 to 100 at 40, SetPos(150) stores 100 and returns 40; the next call returns
    // 100, not 150.
    const int previous = control.position;
    // The bar never shows a position outside its range.
    control.position = std::clamp(position, control.lower, std::max(control.lower, control.upper));
    ShowProgress(control);
    return previous;
  });
}

int QtWindow::GetPos(int id) {
  return WithControl(id, IsProgress, 0, [](QtControl& control) { return control.position; });
}

int QtWindow::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  // A worker that calls this stays blocked until the box on the UI thread is answered.
  return OnUiThread([&] { return RunMessageBox(m_dialog, text, caption, type); });
}

FileDialogResult QtWindow::FileDialog(const FileDialogRequest& request, std::string* path) {
  return OnUiThread([&] { return RunFileDialog(m_dialog, request, path); });
}

}  // namespace ui
