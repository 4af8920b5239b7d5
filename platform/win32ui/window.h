// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/dialog/backend.h"
#include "platform/win32ui/system.h"

namespace ui {

// A dialog window of the system's controls. Calls from another thread run
// on the window's thread and return once they have taken effect.
class Win32Window : public IDialogWindow, private win32::IWindowEvents {
 public:
  // Null when the system refuses the window.
  static std::unique_ptr<Win32Window> Create(const DialogTemplate& dialog, IDialogEvents& events, Win32Window* owner);
  ~Win32Window() override;

  // The system's window handle, for tests.
  void* Handle() const { return m_system->Handle(); }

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
  Win32Window(const DialogTemplate& dialog, IDialogEvents& events) : m_template(dialog), m_events(events) {}

  // Runs `action` on the window's thread and gives its result.
  template <class Action>
  auto OnUiThread(Action action) -> decltype(action());
  // `action` on the window's thread when the template has the control and
  // it is of a kind `accepts`; otherwise `none`.
  template <class Result, class Action>
  Result WithControl(int id, bool (*accepts)(ControlKind), Result none, Action action);

  void Command(int id, win32::Command code) override;
  void SysCommand(unsigned command) override { m_events.OnSysCommand(command); }
  void Cancel() override { m_events.OnCancel(); }
  void Shown() override { m_events.OnShown(); }

  const DialogTemplate m_template;
  IDialogEvents& m_events;
  std::unique_ptr<win32::SystemDialog> m_system;
};

}  // namespace ui
