// SPDX-License-Identifier: MIT
#pragma once
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

#include "platform/dialog/backend.h"

namespace ui {

// The dialog widget: turns the user's keys, the close box and the window's
// menu into the dialog's events.
// - Enter presses the focused push button, or else IDOK (its button when it
//   has one and that is usable).
// - Escape and the close box are the dialog's OnCancel; the window closes
//   only when the dialog ends it.
// - An edit that loses the focus is reported at once, before the click that
//   took the focus away.
// - The window manager gives no system menu, so its entries live in the
//   window's context menu (also on Alt+Space).
// - OnShown follows the first paint, from the event loop, so that what it
//   runs cannot keep the window from appearing; a window shown minimised,
//   which nothing paints, gets it at once.
class QtDialog : public QDialog {
 public:
  QtDialog(IDialogEvents& events, QWidget* parent);

  void AddMenuItem(unsigned command, const QString& text);
  void WatchFocus(QWidget* edit, int id);
  void ShowMenu(const QPoint& globalPosition);
  // Gives the focus to the first control of the tab order that takes it.
  void FocusFirstControl();

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PressEnter();
  // Queues OnShown, once.
  void TellShown();

  IDialogEvents& m_events;
  std::vector<std::pair<unsigned, QString>> m_menu;
  bool m_bShownQueued = false;
};

}  // namespace ui
