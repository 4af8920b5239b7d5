// SPDX-License-Identifier: MIT
#pragma once
#include <QPointer>
#include <map>
#include <string>

#include "platform/dialog/backend.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog.h"

namespace ui {

// A dialog window of Qt widgets. Calls from another thread run on the UI
// thread (blocking queued) and return once they have taken effect; the UI
// thread's event loop serves them, nested message boxes included.
class QtWindow : public IDialogWindow {
 public:
  // UI thread only.
  QtWindow(const DialogTemplate& dialog, IDialogEvents& events, QtWindow* parent);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  QtDialog* Widget() const { return m_dialog; }

  int RunModal() override;
  void EndDialog(int result) override;
  bool AddSystemMenuItem(unsigned command, const std::string& text) override;
  void SetIcon(int iconResource) override;
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) override;
  void Enable(int id, bool enable) override;
  bool IsEnabled(int id) override;
  void Show(int id, bool show) override;
  bool IsVisible(int id) override;
  void SetCheck(int id, int state) override;
  int GetCheck(int id) override;
  int AddString(int id, const std::string& text) override;
  int InsertString(int id, int index, const std::string& text) override;
  int GetCount(int id) override;
  std::string GetItemText(int id, int index) override;
  void SetCurSel(int id, int index) override;
  int GetCurSel(int id) override;
  void SetRange(int id, int lower, int upper) override;
  int SetPos(int id, int position) override;
  int GetPos(int id) override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
  FileDialogResult FileDialog(const FileDialogRequest& request, std::string* path) override;

 private:
  // Runs `action` on the UI thread and returns its result.
  template <class Action>
  auto OnUiThread(Action action) -> decltype(action());
  // Runs `action` on the control, if the window has it and it is of a kind
  // `accepts`; otherwise gives `none`.
  template <class Result, class Action>
  Result WithControl(int id, bool (*accepts)(ControlKind), Result none, Action action);
  void ConnectNotifications(IDialogEvents& events);

  QPointer<QtDialog> m_dialog;
  std::map<int, QtControl> m_controls;
  bool m_bSystemMenu;
  bool m_bEnded = false;
  int m_nResult = 0;
  int m_nFocusTaken = kNoId;          // the control that lost the focus by being disabled
  QPointer<QWidget> m_focusHandedTo;  // where Qt put it then
};

}  // namespace ui
