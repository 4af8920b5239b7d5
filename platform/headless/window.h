// SPDX-License-Identifier: MIT
#pragma once
#include <condition_variable>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog/backend.h"
#include "platform/headless/control.h"
#include "platform/headless/records.h"

namespace ui {

class HeadlessToolkit;

// A dialog window in memory. The IDialogWindow calls are the program's; the
// driver calls below are the user's: they act only on an enabled, visible
// control, move the focus as a mouse or keyboard would (an edit that loses
// the focus is told before anything else happens) and deliver the
// notification on the calling thread, which plays the UI thread. Each
// returns false when the user could not have done it.
class HeadlessWindow : public IDialogWindow {
 public:
  HeadlessWindow(HeadlessToolkit& toolkit, const DialogTemplate& dialog, IDialogEvents& events, HeadlessWindow* parent);
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  // Push button: Clicked. Check box: toggles, then Clicked. Radio: selects it
  // and deselects the other radios of its group, then Clicked. Any other
  // control only takes the focus.
  bool Click(int id);
  // A list entry chosen: selection, then SelChange.
  bool SelectItem(int id, int index);
  // The focus moves to the edit (or combo) and its text becomes `text`.
  bool TypeText(int id, const std::string& text);
  // The focus moves to the control without clicking it (Tab).
  bool Focus(int id);
  // The control loses the focus to nothing; false when it had none.
  bool KillFocus(int id);
  // A focused push button other than IDOK is pressed; otherwise IDOK is, if
  // it is usable or absent.
  bool PressEnter();
  void PressEscape();
  void CloseBox();
  // The entry of the system menu with this command, if one was added.
  bool ChooseSystemMenuItem(unsigned command);
  // The window comes up on the screen, as RunModal brings it up: OnShown on
  // the calling thread. False when it was up before.
  bool Appear();

  int FocusedId() const;
  bool Ended() const;
  int Result() const;
  int DialogId() const { return m_dialogId; }
  const std::string& Title() const { return m_title; }
  bool HasParent() const { return m_parent != nullptr; }
  int Icon() const;
  std::vector<std::string> SystemMenu() const;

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
  HeadlessControl* Find(int id);
  HeadlessControl* Usable(int id);
  // Under the lock: moves the focus; the edit that loses it, or kNoId.
  int MoveFocus(int id);
  void NotifyKillFocus(int editId);
  void Change(int id, ChangeKind what, const std::string& text);
  void Change(int id, ChangeKind what, int value, int upper = 0);
  void SetFlag(int id, bool HeadlessControl::*flag, ChangeKind what, bool value);
  bool Flag(int id, bool HeadlessControl::*flag);
  void SetControlText(HeadlessControl& control, const std::string& text);
  void SetSelection(HeadlessControl& control, int index);
  void SetPosition(HeadlessControl& control, int position);
  void SelectRadio(std::size_t index);

  HeadlessToolkit& m_toolkit;
  IDialogEvents& m_events;
  HeadlessWindow* m_parent;
  int m_dialogId;
  std::string m_title;
  bool m_bSystemMenu;
  std::vector<HeadlessControl> m_controls;  // template order
  std::map<int, std::size_t> m_index;
  std::vector<std::pair<unsigned, std::string>> m_systemMenu;
  int m_nIcon = 0;
  int m_nFocus = kNoId;
  bool m_bAppeared = false;
  bool m_bEnded = false;
  int m_nResult = 0;
  std::condition_variable_any m_ended;
};

}  // namespace ui
