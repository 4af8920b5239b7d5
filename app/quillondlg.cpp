// SPDX-License-Identifier: MIT
#include "app/quillondlg.h"

#include "app/aboutdlg.h"
#include "app/resource.h"
#include "app/templates.h"
#include "board/boardids.h"
#include "driver/discovery.h"
#include "platform/devenum.h"

namespace {

// The controls that start or parameterise an operation, in the order they
// are switched.
constexpr int kOperationControls[] = {
    IDC_SAVE_TO_FILE,   IDC_VENDOR_ID,    IDC_WRITE_EEPROM, IDC_RADIO_CUSTOM_SIZE, IDC_VERIFY,
    IDC_CAPTURE_FILTER, IDC_RADIO_1KBYTE, IDC_RADIO_4MBYTE, IDC_RADIO_256BYTE,     IDC_RADIO_512BYTE,
    IDC_EEPROM_KIND,    IDC_BOARD_ID,     IDC_WRITE_IDS,    IDC_READ_IDS,
};

Outcome OutcomeOf(bool succeeded) { return succeeded ? Outcome::Succeeded : Outcome::Failed; }

}  // namespace

CQuillonDlg::CQuillonDlg(const std::string& cmdLineFile, CWnd* parent, CWinApp& app)
    : CDialog(QuillonDialogTemplate(BoardsOf(app.Services().com)), parent, app),
      m_bAutoMode(cmdLineFile.empty() ? FALSE : TRUE),
      m_hIcon(IDR_MAINFRAME),
      m_strCmdLineFile(cmdLineFile),
      m_pace(app.Services().clock) {}

CQuillonDlg::~CQuillonDlg() {
  JoinWorker();
  // The records release their filter references before anything else of
  // the dialog goes.
  m_pCurrentDevice = nullptr;
  m_pCaptureFilter = nullptr;
  m_devices.clear();
  m_deviceNames.clear();
}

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

bool CQuillonDlg::OnCmdMsg(int id, ui::Notification code) {
  return DispatchMessageMap(this, GetMessageMap(), id, code) || CDialog::OnCmdMsg(id, code);
}

BOOL CQuillonDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  const std::string aboutMenu = LoadResourceString(IDS_ABOUTBOX);
  if (!aboutMenu.empty()) Window()->AddSystemMenuItem(IDM_ABOUTBOX, aboutMenu);
  Window()->SetIcon(m_hIcon);

  m_cmbEepromKind.SetCurSel(0);
  m_chkVerify.SetCheck(BST_CHECKED);
  m_chkOverridePci.SetCheck(BST_CHECKED);
  m_radio256Byte.SetCheck(BST_UNCHECKED);
  m_radio512Byte.SetCheck(BST_UNCHECKED);
  CheckDlgButton(IDC_RADIO_1KBYTE, BST_CHECKED);
  m_radioI2C.SetCheck(BST_UNCHECKED);
  m_nEepromSize = 1024;

  IComRuntime& com = *App().Services().com;
  com.CoInitialize();
  FindFilterByName(com, CLSID_DeviceControlCategory, m_devices, *this);
  if (!m_devices.empty()) {
    m_chkOverridePci.EnableWindow(FALSE);
  } else {
    FindFilterByName(com, KSCATEGORY_VIDEO, m_devices, *this);
    if (m_devices.empty()) {
      EnableControls(FALSE);
      ShowError("No Analog Capture found!");
      return FALSE;
    }
    // Boards of the video category are reached over I2C.
    m_radio256Byte.SetCheck(BST_CHECKED);
    m_nEepromSize = 256;
    m_radio512Byte.SetCheck(BST_UNCHECKED);
    m_radioI2C.SetCheck(BST_CHECKED);
    CheckDlgButton(IDC_RADIO_1KBYTE, BST_UNCHECKED);
    m_nChipClass = kChipClassCorvel;
  }

  m_deviceNames = BuildDeviceNameList(m_devices);
  // By position: the list shows discovery order despite its sorted style.
  for (std::size_t i = 0; i < m_deviceNames.size(); ++i)
    m_cmbCaptureFilter.InsertString(static_cast<int>(i), m_deviceNames[i]);
  const bool listed = m_nInitialDevice >= 0 && static_cast<std::size_t>(m_nInitialDevice) < m_devices.size();
  m_cmbCaptureFilter.SetCurSel(listed ? m_nInitialDevice : 0);
  OnCbnSelchangeCaptureFilter();

  m_job.pDlg = this;
  m_job.strFileName = m_strCmdLineFile;
  m_job.bWriteToEeprom = 1;
  return TRUE;
}

// The rest of the initialisation, once the window is up: a class-0 board's
// IDs take 256 pauses to read, and the window would wait for them.
void CQuillonDlg::OnShown() {
  if (m_devices.empty()) return;
  ReadIdsOfCurrentBoard();
  if (m_bAutoMode) StartJob();
}

void CQuillonDlg::EnableControls(BOOL enable) {
  for (int id : kOperationControls) GetDlgItem(id)->EnableWindow(enable);
  // "Write" waits for IDs read from the current board.
  if (enable && !m_bIdsOfCurrentBoard) m_btnWriteIds.EnableWindow(FALSE);
}

void CQuillonDlg::OnSysCommand(unsigned command) {
  if ((command & 0xFFF0u) == IDM_ABOUTBOX) {
    CAboutDlg about(this, App());
    about.DoModal();
  } else {
    CDialog::OnSysCommand(command);
  }
}

void CQuillonDlg::OnBnClickedExit() { OnOK(); }

void CQuillonDlg::OnBnClickedReadIds() { ReadIdsOfCurrentBoard(); }

void CQuillonDlg::OnBnClickedWriteIds() {
  m_lastOutcome = OutcomeOf(WriteBoardIds(CurrentBoard(), VendorIdText(), BoardIdText()));
  ResetProgress();
}
