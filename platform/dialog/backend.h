// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/dialog/template.h"
#include "platform/filename.h"

// What the dialog framework asks of a window backend. The framework classes
// (afx.h) forward every call here; a backend (platform/qt, platform/headless)
// implements it.
namespace ui {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Message box types: buttons in the low nibble, icon in the next.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned kMessageBoxButtonsMask = 0x0F;
constexpr unsigned kMessageBoxIconMask = 0xF0;

enum class Notification {
  Clicked,    // button clicked
  SelChange,  // list selection changed by the user
  KillFocus,  // edit lost the focus
};

enum class FileDialogResult { Ok, Cancelled, Failed };

struct FileDialogRequest {
  bool open = true;              // open dialog, else save dialog
  std::string defaultExtension;  // "bin": appended to a typed name without one
  std::string filter;            // "Description|*.ext|Other|*||"
  std::string folder;            // where the dialog starts; empty: the toolkit's choice
  std::string fileName;          // the name it proposes; empty: none
};

// The dialog side of a window: called by the backend on the UI thread.
class IDialogEvents {
 public:
  virtual ~IDialogEvents() = default;
  virtual void OnCommand(int id, Notification code) = 0;
  virtual void OnSysCommand(unsigned command) = 0;
  virtual void OnCancel() = 0;  // Escape and the close box
  // Once, when the window has first come up on the screen: what would keep
  // the window from appearing runs here.
  virtual void OnShown() = 0;
};

// A dialog window built from a template. Every call may come from any
// thread; the backend carries it out on the UI thread and returns only when
// it has taken effect. Identifiers are those of the template; a call for an
// identifier the template lacks does nothing (queries give 0 or empty).
class IDialogWindow {
 public:
  virtual ~IDialogWindow() = default;

  // UI thread only: shows the window, tells OnShown once it is up, and
  // serves it until EndDialog.
  virtual int RunModal() = 0;
  virtual void EndDialog(int result) = 0;
  // False when the window has no system menu.
  virtual bool AddSystemMenuItem(unsigned command, const std::string& text) = 0;
  virtual void SetIcon(int iconResource) = 0;

  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string GetText(int id) = 0;
  virtual void Enable(int id, bool enable) = 0;
  virtual bool IsEnabled(int id) = 0;
  virtual void Show(int id, bool show) = 0;
  virtual bool IsVisible(int id) = 0;
  // Buttons, check boxes and radios: 0 unchecked, 1 checked.
  virtual void SetCheck(int id, int state) = 0;
  virtual int GetCheck(int id) = 0;

  // Lists: AddString sorts in a sorted list; InsertString puts the entry at
  // `index` (-1: at the end) and never sorts. Both return the position.
  virtual int AddString(int id, const std::string& text) = 0;
  virtual int InsertString(int id, int index, const std::string& text) = 0;
  virtual int GetCount(int id) = 0;
  virtual std::string GetItemText(int id, int index) = 0;
  // -1 clears the selection.
  virtual void SetCurSel(int id, int index) = 0;
  virtual int GetCurSel(int id) = 0;

  virtual void SetRange(int id, int lower, int upper) = 0;
  // Returns the position before, so that a caller from another thread
  // makes one round trip.
  virtual int SetPos(int id, int position) = 0;
  virtual int GetPos(int id) = 0;

  // Modal over this window. The result is IDOK, IDCANCEL or another button.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
  // *path: the file chosen; after Failed, why the dialog could not be
  // shown (empty when the toolkit cannot tell).
  virtual FileDialogResult FileDialog(const FileDialogRequest& request, std::string* path) = 0;
};

class IWorkerThread {
 public:
  virtual ~IWorkerThread() = default;
  virtual void Join() = 0;
};

class IUiToolkit {
 public:
  virtual ~IUiToolkit() = default;
  // Builds the window with every control of the template in its initial
  // state and the list entries added. Null when it cannot be created.
  virtual std::unique_ptr<IDialogWindow> CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                            IDialogWindow* parent) = 0;
  // Starts `body` on a new thread at once; null when no thread can be had.
  virtual std::unique_ptr<IWorkerThread> StartThread(std::function<void()> body) = 0;
};

}  // namespace ui
