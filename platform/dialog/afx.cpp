// SPDX-License-Identifier: MIT
#include "platform/dialog/afx.h"

// Gives MFC-style controls, dialogs and an application object on top of the ui interfaces. A
// control holds a window pointer and an id and forwards its calls there; without a window they do
// nothing or return a fixed fallback. CDialog::Create has the ui service build the window and then
// runs OnInitDialog; DoModal adds the modal loop and returns what EndDialog stored. CWinApp::Run
// keeps the arguments before it calls InitInstance, so ParseCommandLine can be used from there.
void CWnd::EnableWindow(BOOL enable) {
  if (m_window) m_window->Enable(m_id, enable != FALSE);
}
BOOL CWnd::IsWindowEnabled() const { return m_window && m_window->IsEnabled(m_id) ? TRUE : FALSE; }
void CWnd::ShowWindow(int command) {
  if (m_window) m_window->Show(m_id, command != SW_HIDE);
}
BOOL CWnd::IsWindowVisible() const { return m_window && m_window->IsVisible(m_id) ? TRUE : FALSE; }
void CWnd::SetWindowText(const std::string& text) {
  if (m_window) m_window->SetText(m_id, text);
}
std::string CWnd::GetWindowText() const { return m_window ? m_window->GetText(m_id) : std::string(); }

int CButton::GetCheck() const { return m_window ? m_window->GetCheck(m_id) : BST_UNCHECKED; }
void CButton::SetCheck(int state) {
  if (m_window) m_window->SetCheck(m_id, state);
}

int CComboBox::AddString(const std::string& text) { return m_window ? m_window->AddString(m_id, text) : CB_ERR; }
int CComboBox::InsertString(int index, const std::string& text) {
  return m_window ? m_window->InsertString(m_id, index, text) : CB_ERR;
}
int CComboBox::GetCount() const { return m_window ? m_window->GetCount(m_id) : 0; }
std::string CComboBox::GetLBText(int index) const {
  return m_window ? m_window->GetItemText(m_id, index) : std::string();
}
// Reads the selection back, so the result is what the window really selected and not simply the
// index asked for.
int CComboBox::SetCurSel(int index) {
  if (!m_window) return CB_ERR;
  m_window->SetCurSel(m_id, index);
  return m_window->GetCurSel(m_id);
}
int CComboBox::GetCurSel() const { return m_window ? m_window->GetCurSel(m_id) : CB_ERR; }

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (m_window) m_window->SetRange(m_id, lower, upper);
}
int CProgressCtrl::SetPos(int position) { return m_window ? m_window->SetPos(m_id, position) : 0; }
int CProgressCtrl::GetPos() const { return m_window ? m_window->GetPos(m_id) : 0; }

CDialog::CDialog(const ui::DialogTemplate& dialogTemplate, CWnd* parent, CWinApp& app)
    : m_template(dialogTemplate), m_parent(parent), m_app(app) {}

CDialog::~CDialog() = default;

bool CDialog::Create() {
  // A parent that is null or no CDialog gives a window without an owner.
  CDialog* owner = dynamic_cast<CDialog*>(m_parent);
  m_window = m_app.Services().ui->CreateDialogWindow(m_template, *this, owner ? owner->Window() : nullptr);
  if (!m_window) return false;
  // Cleared before OnInitDialog, which may call EndDialog; clearing it afterwards would lose that,
  // and DoModal would enter the loop of an ended dialog.
  m_ended = false;
  OnInitDialog();
  return true;
}

// A result of -1 means that no window could be created, provided no caller of EndDialog uses that
// number itself.
int CDialog::DoModal() {
  if (!Create()) return -1;
  // OnInitDialog may already have ended the dialog.
  if (!m_ended) m_window->RunModal();
  return m_result;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  // The window first: when a worker ends the dialog while the UI thread is
  // still on its way into the modal loop, the loop must be entered and end
  // there, not skipped while the worker waits for it.
  if (m_window) m_window->EndDialog(result);
  m_ended = true;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
  if (m_window) m_window->SetText(id, text);
}

std::string CDialog::GetDlgItemText(int id) const { return m_window ? m_window->GetText(id) : std::string(); }

// The wrapper is made on the first request for an id and reused later. It is attached again on
// each call, so it follows a window created anew. The dialog owns it; callers must not delete it.
CWnd* CDialog::GetDlgItem(int id) {
  std::unique_ptr<CWnd>& item = m_items[id];
  if (!item) item = std::make_unique<CWnd>();
  item->Attach(m_window.get(), id);
  return item.get();
}

int CDialog::IsDlgButtonChecked(int id) const { return m_window ? m_window->GetCheck(id) : BST_UNCHECKED; }

void CDialog::CheckDlgButton(int id, int state) {
  if (m_window) m_window->SetCheck(id, state);
}

int CDialog::MessageBox(const std::string& text, const char* caption, unsigned type) {
  if (!m_window) return IDCANCEL;
  return m_window->MessageBox(text, caption ? std::string(caption) : m_app.AppName(), type);
}

BOOL CDialog::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

// Windows keeps the low four bits of a system command for itself, so they are masked off: 0xF063
// closes the dialog just as 0xF060 does. Closing counts as Cancel.
void CDialog::OnSysCommand(unsigned command) {
  // SC_CLOSE: the close box of the caption.
  if ((command & 0xFFF0u) == 0xF060u) OnCancel();
}

// True only for a click on OK or Cancel, so an override can tell whether a message is still
// unhandled.
bool CDialog::OnCmdMsg(int id, ui::Notification code) {
  if (code != ui::Notification::Clicked) return false;
  if (id == IDOK)
    OnOK();
  else if (id == IDCANCEL)
    OnCancel();
  else
    return false;
  return true;
}

void CDialog::OnCommand(int id, ui::Notification code) { OnCmdMsg(id, code); }

// Returns 0 for a fault, apart from IDCANCEL for a user who backs out; the reason is then in
// m_fault.
int CFileDialog::DoModal() {
  ui::IDialogWindow* window = m_parent ? m_parent->Window() : nullptr;
  if (!window) {
    m_fault = "the dialog it belongs to has no window";
    return 0;
  }
  switch (window->FileDialog(m_request, &m_path)) {
    case ui::FileDialogResult::Ok:
      return IDOK;
    case ui::FileDialogResult::Cancelled:
      return IDCANCEL;
    case ui::FileDialogResult::Failed:
      break;
  }
  // After a failure m_path holds the reason, not a path: the swap moves it to m_fault, and the
  // clear drops the older text that came back.
  m_fault.swap(m_path);
  m_path.clear();
  return 0;
}

// The first argument that is no switch becomes the file name; later ones and all switches are
// ignored here.
void CCommandLineInfo::ParseParam(const std::string& param, bool isSwitch) {
  if (!isSwitch && m_strFileName.empty()) m_strFileName = param;
}

// There is no message loop here: InitInstance does the whole run, and ExitInstance supplies the
// exit code. A name set beforehand wins over the one taken from argv[0].
int CWinApp::Run(int argc, const char* const* argv) {
  m_args.clear();
  if (argc > 0 && m_pszAppName.empty()) m_pszAppName = AppNameFromPath(argv[0]);
  for (int i = 1; i < argc; ++i) m_args.emplace_back(argv[i]);
  InitInstance();
  return ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) const {
  for (const std::string& arg : m_args) {
    // A '/' switch is one word ("/p", "/dde"); with a further '/' the
    // argument is an absolute path, which on this system starts with '/'.
    const bool isSwitch = !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    // Only one leading character goes: "--batch" arrives as the switch "-batch", "/p" as "p".
    info.ParseParam(isSwitch ? arg.substr(1) : arg, isSwitch);
  }
}

// The thread gets the bare pointer, so what param points to must outlive its use in proc; the
// number proc returns is dropped.
std::unique_ptr<ui::IWorkerThread> CWinApp::BeginThread(unsigned (*proc)(void*), void* param) {
  return m_services.ui->StartThread([proc, param] { proc(param); });
}

// Cuts the folder and the last extension: "/opt/tool.v2.exe" gives "tool.v2". A dot in first place
// is no extension, so ".tool" stays whole instead of becoming empty.
std::string AppNameFromPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}
