// SPDX-License-Identifier: MIT
#include "app/quillondlg.h"

#include "app/aboutdlg.h"
#include "app/resource.h"
#include "app/templates.h"

namespace {

// An operation's thread, as the window framework starts it.
class FrameworkThread : public IOperationThread {
 public:
  // Takes over the framework's thread, which must not be null because Join calls through it.
  explicit FrameworkThread(std::unique_ptr<ui::IWorkerThread> thread) : m_thread(std::move(thread)) {}
  void Join() override { m_thread->Join(); }

 private:
  std::unique_ptr<ui::IWorkerThread> m_thread;
};

}  // namespace

// The header declares m_rules after the controls, so the controls it reports to are constructed
// before it and destroyed after it.
CQuillonDlg::CQuillonDlg(const std::string& cmdLineFile, CWnd* parent, CWinApp& app)
    : CDialog(QuillonDialogTemplate(BoardsOf(app.Services().com)), parent, app),
      m_hIcon(IDR_MAINFRAME),
      m_rules(RulesServices(app), *this, this, cmdLineFile) {}

// Joins before any member goes, since a running operation still reports to the rules and through
// them to this window.
CQuillonDlg::~CQuillonDlg() { JoinWorker(); }

// Static because it runs in the constructor's initialiser list, before m_rules exists. The com,
// pause and files services are dereferenced here and must be set.
DialogServices CQuillonDlg::RulesServices(CWinApp& app) {
  const PlatformServices& services = app.Services();
  ui::IUiToolkit* toolkit = services.ui;
  // Captures the toolkit pointer by value, so the toolkit must outlive the rules that keep this
  // starter.
  return DialogServices{*services.com, *services.pause, *services.files, services.clock,
                        [toolkit](std::function<void()> body) -> std::unique_ptr<IOperationThread> {
                          std::unique_ptr<ui::IWorkerThread> thread = toolkit->StartThread(std::move(body));
                          // A thread that did not start is passed on as null; wrapped, it would
                          // look started and Join would call through a null pointer.
                          if (!thread) return nullptr;
                          return std::make_unique<FrameworkThread>(std::move(thread));
                        }};
}

// The count of 15 must match the rows here and in the header. With a row too few, the last element
// would have a null control, which DoDataExchange dereferences. Controls without a member, such as
// the ID edits, are reached by identifier instead.
std::array<CQuillonDlg::Binding, 15> CQuillonDlg::Bindings() {
  return {{
      {IDC_WRITE_IDS, &m_btnWriteIds},
      {IDC_CAPTURE_FILTER, &m_cmbCaptureFilter},
      {IDC_EDIT_CUSTOM_SIZE, &m_editCustomSize},
      {IDC_RADIO_256BYTE, &m_radio256Byte},
      {IDC_RADIO_512BYTE, &m_radio512Byte},
      {IDC_RADIO_CUSTOM_SIZE, &m_radioCustomSize},
      {IDC_RADIO_I2C, &m_radioI2C},
      {IDC_VERIFY, &m_chkVerify},
      {IDC_OVERRIDE_PCI, &m_chkOverridePci},
      {IDC_EEPROM_KIND, &m_cmbEepromKind},
      {IDOK, &m_btnExit},
      {IDC_WRITE_EEPROM, &m_btnWriteEeprom},
      {IDC_STATUS, &m_staticStatus},
      {IDC_SAVE_TO_FILE, &m_btnSaveToFile},
      {IDC_PROGRESS, &m_progress},
  }};
}

void CQuillonDlg::DoDataExchange() {
  for (const Binding& binding : Bindings()) DDX_Control(binding.id, *binding.control);
}

// Built once, on the first call, and shared by all dialogs. The check boxes and the ID edits have
// no entry, which is why their values are fetched by HandOverTyped.
const std::vector<MessageMapEntry<CQuillonDlg>>& CQuillonDlg::GetMessageMap() {
  using ui::Notification;
  static const std::vector<MessageMapEntry<CQuillonDlg>> map = {
      {Notification::Clicked, IDC_WRITE_EEPROM, &CQuillonDlg::OnBnClickedWriteEeprom},
      {Notification::Clicked, IDC_SAVE_TO_FILE, &CQuillonDlg::OnBnClickedSaveToFile},
      {Notification::Clicked, IDC_RADIO_256BYTE, &CQuillonDlg::OnBnClicked256Byte},
      {Notification::Clicked, IDC_RADIO_512BYTE, &CQuillonDlg::OnBnClicked512Byte},
      {Notification::Clicked, IDC_RADIO_1KBYTE, &CQuillonDlg::OnBnClicked1kByte},
      {Notification::Clicked, IDC_RADIO_4MBYTE, &CQuillonDlg::OnBnClicked4MByte},
      {Notification::Clicked, IDC_RADIO_CUSTOM_SIZE, &CQuillonDlg::OnBnClickedCustomSize},
      {Notification::KillFocus, IDC_EDIT_CUSTOM_SIZE, &CQuillonDlg::OnEnKillfocusCustomSize},
      {Notification::SelChange, IDC_EEPROM_KIND, &CQuillonDlg::OnCbnSelchangeEepromKind},
      {Notification::SelChange, IDC_CAPTURE_FILTER, &CQuillonDlg::OnCbnSelchangeCaptureFilter},
      {Notification::Clicked, IDC_WRITE_IDS, &CQuillonDlg::OnBnClickedWriteIds},
      {Notification::Clicked, IDC_READ_IDS, &CQuillonDlg::OnBnClickedReadIds},
      {Notification::Clicked, IDOK, &CQuillonDlg::OnBnClickedExit},
      {Notification::Clicked, IDC_ERASE, &CQuillonDlg::OnBnClickedErase},
  };
  return map;
}

// The base class sees just what no entry took. IDOK has an entry, so Exit arrives at
// OnBnClickedExit.
bool CQuillonDlg::OnCmdMsg(int id, ui::Notification code) {
  return DispatchMessageMap(this, GetMessageMap(), id, code) || CDialog::OnCmdMsg(id, code);
}

BOOL CQuillonDlg::OnInitDialog() {
  // The base class goes first, as in MFC, because the control members must be bound before
  // m_rules.Open reports states to them.
  CDialog::OnInitDialog();

  const std::string aboutMenu = LoadResourceString(IDS_ABOUTBOX);
  // An empty string means the table has no such entry; the menu then gets no blank item.
  if (!aboutMenu.empty()) Window()->AddSystemMenuItem(IDM_ABOUTBOX, aboutMenu);
  Window()->SetIcon(m_hIcon);

  m_rules.Open();
  return m_rules.DeviceCount() > 0 ? TRUE : FALSE;
}

// The rest of the initialisation, once the window is up, so that it does
// not wait for the ID read.
void CQuillonDlg::OnShown() {
  // Handed over first, so that whatever Shown starts works with the current values.
  HandOverTyped();
  m_rules.Shown();
}

// The rules do not read controls, so each command that depends on these values needs this call
// before it; otherwise it would use those of the previous hand-over.
void CQuillonDlg::HandOverTyped() {
  m_rules.TakeTyped(TypedValues{m_chkVerify.GetCheck() == BST_CHECKED, m_chkOverridePci.GetCheck() == BST_CHECKED,
                                GetDlgItemText(IDC_VENDOR_ID), GetDlgItemText(IDC_BOARD_ID)});
}

void CQuillonDlg::OnSysCommand(unsigned command) {
  // The system uses the low four bits itself, so they are masked off: 0x0013 still matches the
  // About command 0x0010.
  if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
    CAboutDlg about(this, App());
    about.DoModal();
  } else {
    // Moving, closing and the other system commands depend on the base class getting them.
    CDialog::OnSysCommand(command);
  }
}

// Goes through OnOK, so the refusal to close during an operation covers the button too.
void CQuillonDlg::OnBnClickedExit() { OnOK(); }

void CQuillonDlg::OnBnClickedReadIds() {
  HandOverTyped();
  m_rules.ReadIds();
}

void CQuillonDlg::OnBnClickedWriteIds() {
  HandOverTyped();
  m_rules.WriteIds();
}

// The edit's current text goes along with each size choice, because the rules are told values and
// do not fetch them.
void CQuillonDlg::OnBnClicked256Byte() { m_rules.ChooseSize(SizeChoice::Bytes256, m_editCustomSize.GetWindowText()); }
void CQuillonDlg::OnBnClicked512Byte() { m_rules.ChooseSize(SizeChoice::Bytes512, m_editCustomSize.GetWindowText()); }
void CQuillonDlg::OnBnClicked1kByte() { m_rules.ChooseSize(SizeChoice::Bytes1k, m_editCustomSize.GetWindowText()); }
void CQuillonDlg::OnBnClicked4MByte() { m_rules.ChooseSize(SizeChoice::Bytes4M, m_editCustomSize.GetWindowText()); }
void CQuillonDlg::OnBnClickedCustomSize() { m_rules.ChooseSize(SizeChoice::Custom, m_editCustomSize.GetWindowText()); }

// Runs before the click that moved the focus, so a typed size counts for
// the operation that click starts.
void CQuillonDlg::OnEnKillfocusCustomSize() { m_rules.LeaveCustomSize(m_editCustomSize.GetWindowText()); }

// Passes the position in the sorted list: 0 for the board configuration, 1 for the channel
// decoder.
void CQuillonDlg::OnCbnSelchangeEepromKind() { m_rules.ChooseKind(m_cmbEepromKind.GetCurSel()); }

void CQuillonDlg::OnCbnSelchangeCaptureFilter() { m_rules.ChooseDevice(m_cmbCaptureFilter.GetCurSel()); }
