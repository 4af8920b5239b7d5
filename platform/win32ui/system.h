// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog/template.h"

// The face of the Win32 user interface calls that the adapters see: standard
// types only, since windows.h redefines names of the dialog framework. Only
// the *_sdk.cpp files include windows.h. Text is UTF-8 on this side.
namespace ui::win32 {

enum class Command { Clicked, SelChange, KillFocus };

// What a dialog window tells, on its own thread.
class IWindowEvents {
 public:
  virtual ~IWindowEvents() = default;
  virtual void Command(int id, win32::Command code) = 0;
  virtual void SysCommand(unsigned command) = 0;
  virtual void Cancel() = 0;  // Escape and the close box
  virtual void Shown() = 0;
};

enum class BoxButtons { Ok, OkCancel };
enum class BoxIcon { None, Error, Question, Warning, Information };
enum class FileChoice { Ok, Cancelled, Failed };
// The dialog framework's file dialog request, in names windows.h leaves alone.
struct FileRequest {
  bool open = true;
  std::string filter;            // "Description|*.ext||"
  std::string defaultExtension;  // "bin"
  std::string folder;            // where it starts; empty: the system's choice
  std::string fileName;          // proposed; empty: none
};

// The in-memory DLGTEMPLATEEX of `dialog`, created hidden; its list
// entries are added when the window initialises.
std::vector<unsigned short> DialogTemplateBytes(const DialogTemplate& dialog);

// A modeless dialog window run modally by hand, so that its thread serves
// calls sent from other threads the whole time.
class SystemDialog {
 public:
  // On the calling thread, which becomes the window's. Null when the system
  // refuses the window.
  static std::unique_ptr<SystemDialog> Create(const DialogTemplate& dialog, IWindowEvents& events, SystemDialog* owner);
  ~SystemDialog();
  SystemDialog(const SystemDialog&) = delete;
  SystemDialog& operator=(const SystemDialog&) = delete;

  void* Handle() const { return m_window; }
  // Runs `call` on the window's thread and returns when it has: at once on
  // that thread, else as a call record sent to the window.
  void Call(const std::function<void()>& call);

  // Window's thread only from here on.
  int RunModal();
  void End(int result);
  bool AddSystemMenuItem(unsigned command, const std::string& text);
  void SetIcon(int iconResource);

  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  void Enable(int id, bool enable);
  bool IsEnabled(int id) const;
  void Show(int id, bool show);
  bool IsVisible(int id) const;
  void SetCheck(int id, int state);
  int Check(int id) const;
  int AddString(int id, const std::string& text);
  int InsertString(int id, int index, const std::string& text);
  int Count(int id) const;
  std::string ItemText(int id, int index) const;
  void SetCurSel(int id, int index);
  int CurSel(int id) const;
  void SetRange(int id, int lower, int upper);
  int SetPos(int id, int position);
  int Pos(int id) const;
  // Any thread. From another one the position is handed over without
  // waiting: a progress bar's paint takes 10 ms a step under Wine, which a
  // worker would wait for at every request. The latest position waits for
  // one posted message at a time (a fast worker leaves no queue behind),
  // and every later call made on the window's thread applies it first, so
  // that calls keep their order. Returns the position the caller set
  // before.
  int SetPosFromAnyThread(int id, int position);

  // Modal over this window. True when the user chose OK. (Not MessageBox:
  // windows.h makes that name another.)
  bool ShowMessageBox(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon);
  FileChoice FileDialog(const FileRequest& request, std::string* path);

  // For the window procedure: true when the message is handled here.
  bool Dispatch(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  SystemDialog(const DialogTemplate& dialog, IWindowEvents& events, SystemDialog* owner)
      : m_template(dialog), m_events(events), m_owner(owner) {}
  // The list entries, and labels fitted to the font.
  void Initialise();
  void OnCommand(int id, unsigned code);
  bool GiveFocusBack();
  // Window's thread: the position another thread handed over, if one waits.
  void ApplyHandedPos();
  bool OnWindowsThread() const;

  const DialogTemplate m_template;
  IWindowEvents& m_events;
  SystemDialog* m_owner;
  void* m_window = nullptr;
  std::vector<unsigned> m_menuCommands;
  bool m_bEnded = false;
  bool m_bShown = false;
  int m_nResult = 0;
  int m_nFocusTaken = kNoId;  // the control whose focus the dialog took when it was disabled

  struct HandedPos {
    std::mutex lock;
    bool waiting = false;  // a position not yet applied
    bool posted = false;   // a message is on its way to apply it
    int id = 0;
    int position = 0;
    int last = 0;  // the position set before, for the caller
  };
  HandedPos m_handed;
};

// A thread that a join from a window's thread cannot deadlock: the joining
// thread serves the calls the worker sends it until the worker ends.
class SystemThread {
 public:
  static std::unique_ptr<SystemThread> Start(std::function<void()> body);
  ~SystemThread();
  SystemThread(const SystemThread&) = delete;
  SystemThread& operator=(const SystemThread&) = delete;
  void Join();

 private:
  explicit SystemThread(void* handle, unsigned id) : m_handle(handle), m_id(id) {}
  void* m_handle;
  unsigned m_id;
};

// Common controls v6 and the dialog classes, once per process.
bool InitialiseControls();
// A box before any window, its text in lines and columns as given (the
// help's columns, a usage error), with OK: `icon` MB_ICONERROR or
// MB_ICONINFORMATION.
void ShowStartBox(const std::string& caption, const std::string& text, unsigned icon);

}  // namespace ui::win32
