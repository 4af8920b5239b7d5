// SPDX-License-Identifier: MIT
#include "platform/qt/dialog.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>

namespace ui {
namespace {

// Passes the keys, menu choices, focus changes and first appearance of a dialog window to one
// IDialogEvents object, held by reference, so it must outlive the window. WatchFocus stores a
// control's identifier under this property name and makes the dialog its event filter; eventFilter
// reads it back when the focus leaves. Enter goes through PressEnter, while Escape reaches
// OnCancel through reject.
const char* const kIdProperty = "controlId";

}  // namespace

QtDialog::QtDialog(IDialogEvents& events, QWidget* parent) : QDialog(parent), m_events(events) {
  auto* menuKey = new QShortcut(QKeySequence(QStringLiteral("Alt+Space")), this);
  connect(menuKey, &QShortcut::activated, this, [this] { ShowMenu(mapToGlobal(QPoint(0, 0))); });
}

void QtDialog::AddMenuItem(unsigned command, const QString& text) { m_menu.emplace_back(command, text); }

void QtDialog::WatchFocus(QWidget* edit, int id) {
  edit->setProperty(kIdProperty, id);
  edit->installEventFilter(this);
}

void QtDialog::ShowMenu(const QPoint& globalPosition) {
  if (m_menu.empty()) return;
  QMenu menu(this);
  for (const auto& [command, text] : m_menu) {
    // A copy the handler can capture by value.
    const unsigned chosen = command;
    connect(menu.addAction(text), &QAction::triggered, this, [this, chosen] { m_events.OnSysCommand(chosen); });
  }
  menu.exec(globalPosition);
}

void QtDialog::FocusFirstControl() { focusNextPrevChild(true); }

// Does not call QDialog::reject, which would hide the window.
void QtDialog::reject() { m_events.OnCancel(); }

void QtDialog::keyPressEvent(QKeyEvent* event) {
  // The Enter key of the number pad carries the keypad modifier, which must not count; with Ctrl,
  // Alt or Shift the key goes to QDialog.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
    PressEnter();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape ends in reject()
}

void QtDialog::PressEnter() {
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  if (focused && focused->objectName() != QStringLiteral("id%1").arg(IDOK)) {
    focused->click();
    return;
  }
  // Without any IDOK child the command is sent directly. If there is one but it is disabled,
  // hidden or no push button, Enter does nothing.
  QWidget* ok = findChild<QWidget*>(QStringLiteral("id%1").arg(IDOK), Qt::FindDirectChildrenOnly);
  if (auto* button = qobject_cast<QPushButton*>(ok)) {
    if (button->isEnabled() && button->isVisible()) button->click();
  } else if (!ok) {
    m_events.OnCommand(IDOK, Notification::Clicked);
  }
}

void QtDialog::contextMenuEvent(QContextMenuEvent* event) { ShowMenu(event->globalPos()); }

void QtDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (isMinimized()) TellShown();
}

void QtDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  TellShown();
}

void QtDialog::TellShown() {
  // Painting recurs, so the flag lets only the first call through.
  if (m_bShownQueued) return;
  m_bShownQueued = true;
  // Queued: the painted window reaches the screen first.
  QMetaObject::invokeMethod(
      this, [this] { m_events.OnShown(); }, Qt::QueuedConnection);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
  // A popup, such as the edit's own context menu, borrows the focus only briefly and does not
  // count as leaving.
  if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    const QVariant id = watched->property(kIdProperty);
    if (id.isValid()) m_events.OnCommand(id.toInt(), Notification::KillFocus);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ui
