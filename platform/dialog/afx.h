// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/backend.h"
#include "platform/dialog/usersettings.h"

class IComRuntime;
class IFileSystem;
class IPause;

using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int CB_ERR = -1;

using ui::IDCANCEL;
using ui::IDOK;
using ui::MB_ICONERROR;
using ui::MB_ICONEXCLAMATION;
using ui::MB_OK;
using ui::MB_OKCANCEL;

// What a program is given by main(): one provider of each kind.
struct PlatformServices {
  ui::IUiToolkit* ui = nullptr;
  IComRuntime* com = nullptr;
  IFileSystem* files = nullptr;
  IPause* pause = nullptr;
  ui::IUserSettings* settings = nullptr;  // null: nothing is kept between runs
  std::function<std::time_t()> now = {};  // the calendar's time; empty: the system's
  // What the time left of an operation is measured by; tests give their own.
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};

// A control of a dialog, bound by identifier. Unbound, it does nothing.
class CWnd {
 public:
  virtual ~CWnd() = default;
  void Attach(ui::IDialogWindow* window, int id) {
    m_window = window;
    m_id = id;
  }
  int GetDlgCtrlID() const { return m_id; }
  void EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;

 protected:
  ui::IDialogWindow* m_window = nullptr;
  int m_id = ui::kNoId;
};

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int state);
};

class CComboBox : public CWnd {
 public:
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int GetCount() const;
  std::string GetLBText(int index) const;
  int SetCurSel(int index);
  int GetCurSel() const;
};

class CEdit : public CWnd {};
class CStatic : public CWnd {};

class CProgressCtrl : public CWnd {
 public:
  void SetRange32(int lower, int upper);
  int SetPos(int position);  // returns the previous position
  int GetPos() const;
};

class CWinApp;

// A modal dialog on a template. The window exists from Create (or DoModal)
// until the dialog ends; handlers run on the UI thread.
class CDialog : public CWnd, protected ui::IDialogEvents {
 public:
  CDialog(const ui::DialogTemplate& dialogTemplate, CWnd* parent, CWinApp& app);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Creates the window, runs OnInitDialog and serves the window until it
  // ends. -1 when the window cannot be created.
  virtual int DoModal();
  // Creates the window and runs OnInitDialog without showing or serving
  // it: for tests and front ends that drive the handlers themselves. False
  // when the window cannot be created.
  bool Create();
  void EndDialog(int result);
  bool HasEnded() const { return m_ended; }
  int Result() const { return m_result; }

  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  // A control reached by identifier, owned by the dialog.
  CWnd* GetDlgItem(int id);
  // A check box or radio button reached by identifier.
  int IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, int state);
  // Caption null: the application's name.
  int MessageBox(const std::string& text, const char* caption = nullptr, unsigned type = MB_OK);

  ui::IDialogWindow* Window() const { return m_window.get(); }
  CWinApp& App() const { return m_app; }
  const ui::DialogTemplate& Template() const { return m_template; }

 protected:
  // Binds the control members to their controls (DDX_Control).
  virtual void DoDataExchange() {}
  void DDX_Control(int id, CWnd& control) { control.Attach(m_window.get(), id); }
  // Base: binds the members. Returns TRUE to let the backend set the focus.
  virtual BOOL OnInitDialog();
  // The window is up; the base does nothing.
  void OnShown() override {}
  virtual void OnOK() { EndDialog(IDOK); }
  void OnCancel() override { EndDialog(IDCANCEL); }
  void OnSysCommand(unsigned command) override;
  // Routes a notification to the message map; false when nothing handles
  // it. The base ends the dialog on the IDOK and IDCANCEL buttons.
  virtual bool OnCmdMsg(int id, ui::Notification code);
  void OnCommand(int id, ui::Notification code) override;

 private:
  const ui::DialogTemplate& m_template;
  CWnd* m_parent;
  CWinApp& m_app;
  std::unique_ptr<ui::IDialogWindow> m_window;
  std::map<int, std::unique_ptr<CWnd>> m_items;
  // Written by the worker when it ends the dialog in automatic mode.
  std::atomic<bool> m_ended{false};
  std::atomic<int> m_result{0};
};

// The platform's common open or save dialog. DoModal gives IDOK (the path
// is then GetPathName()), IDCANCEL, or 0 when the dialog could not be shown.
class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const std::string& defaultExtension, const std::string& filter, CDialog* parent)
      : m_parent(parent) {
    m_request.open = openFileDialog != FALSE;
    m_request.defaultExtension = defaultExtension;
    m_request.filter = filter;
  }
  // IDOK, IDCANCEL, or 0 when the dialog could not be shown: GetFault says
  // why.
  int DoModal();
  const std::string& GetPathName() const { return m_path; }
  const std::string& GetFault() const { return m_fault; }
  // Where the dialog starts, and the name it proposes; empty: none.
  void SetInitialFolder(const std::string& folder) { m_request.folder = folder; }
  void SetFileName(const std::string& name) { m_request.fileName = name; }

 private:
  ui::FileDialogRequest m_request;
  CDialog* m_parent;
  std::string m_path;
  std::string m_fault;
};

// One entry of a dialog's message map.
template <class T>
struct MessageMapEntry {
  ui::Notification code;
  int id;
  void (T::*handler)();
};

template <class T>
bool DispatchMessageMap(T* dialog, const std::vector<MessageMapEntry<T>>& map, int id, ui::Notification code) {
  for (const MessageMapEntry<T>& entry : map) {
    if (entry.id == id && entry.code == code) {
      (dialog->*entry.handler)();
      return true;
    }
  }
  return false;
}

// The command line as the framework parses it: the first argument that is
// not a switch ('-' or '/') is the file name; later ones are ignored.
class CCommandLineInfo {
 public:
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const std::string& param, bool isSwitch);
  std::string m_strFileName;
};

class CWinApp {
 public:
  explicit CWinApp(PlatformServices services) : m_services(std::move(services)) {}
  virtual ~CWinApp() = default;

  // Sets the name from argv[0] (file name without extension), keeps the
  // arguments, runs InitInstance and gives ExitInstance's status.
  int Run(int argc, const char* const* argv);
  virtual BOOL InitInstance() { return FALSE; }
  // The process's exit status, once InitInstance has returned.
  virtual int ExitInstance() { return 0; }
  void ParseCommandLine(CCommandLineInfo& info) const;

  const std::string& AppName() const { return m_pszAppName; }
  void SetAppName(std::string name) { m_pszAppName = std::move(name); }
  const PlatformServices& Services() const { return m_services; }
  // Starts a worker thread running proc(param); null when none can be had.
  std::unique_ptr<ui::IWorkerThread> BeginThread(unsigned (*proc)(void*), void* param);

  CWnd* m_pMainWnd = nullptr;

 private:
  PlatformServices m_services;
  std::string m_pszAppName;
  std::vector<std::string> m_args;
};

// The file name of a path without folder and extension.
std::string AppNameFromPath(const std::string& path);
