// SPDX-License-Identifier: MIT
// The main dialog as the operations' feedback sink, and the settings it
// hands them when they start.
#include "app/messagestyle.h"
#include "app/quillondlg.h"
#include "app/resource.h"

Reply CQuillonDlg::ShowMessage(const Message& message) {
  if (m_pListener) return m_pListener->OnMessage(message);
  const MessageBoxStyle style = MessageBoxStyleOf(message);
  const int button = MessageBox(MessageBoxText(message), style.caption, style.type);
  const Reply reply = message.kind == MessageKind::Question && button != IDOK ? Reply::Cancel : Reply::Ok;
  // Reminders and results are warnings; a question answered OK is no fault.
  if (message.kind != MessageKind::Warning && !(message.kind == MessageKind::Question && reply == Reply::Ok))
    m_strLastFault = message.kind == MessageKind::Question ? message.text + " (answered Cancel)" : message.text;
  return reply;
}

namespace {

// Often enough to follow, seldom enough to cost nothing beside the requests.
constexpr std::chrono::milliseconds kPaceInterval{250};

}  // namespace

void CQuillonDlg::SetProgressRange(int lower, int upper) {
  m_progress.SetRange32(lower, upper);
  if (m_pListener) m_pListener->OnProgressRange(lower, upper);
  m_pace.SetRange(lower, upper);
  ShowPace(lower, true);
}

void CQuillonDlg::SetProgressPos(int position) {
  m_progress.SetPos(position);
  if (m_pListener) m_pListener->OnProgress(position);
  ShowPace(position, false);
}

// Each update is a call on the UI thread: only a few a second, besides the
// first and the last one of a range. The line is made only when it may be
// shown: a request's own cost stays the request.
void CQuillonDlg::ShowPace(int position, bool first) {
  m_pace.Move(position);
  const auto now = App().Services().clock();
  if (!first && !m_pace.Done() && now - m_paceShown < kPaceInterval) return;
  const std::string text = m_pace.Text();
  if (text == m_strPaceShown) return;
  m_paceShown = now;
  m_strPaceShown = text;
  GetDlgItem(IDC_PROGRESS_TEXT)->SetWindowText(text);
}

void CQuillonDlg::ResetProgress() {
  if (m_progress.GetPos() != 0) m_progress.SetPos(0);
  // Until the next operation sets its range.
  m_pace.SetRange(0, 0);
  if (!m_strPaceShown.empty()) GetDlgItem(IDC_PROGRESS_TEXT)->SetWindowText(std::string());
  m_strPaceShown.clear();
}

void CQuillonDlg::SetStatusText(const std::string& text) {
  m_staticStatus.SetWindowText(text);
  if (m_pListener) m_pListener->OnStatus(text);
}

void CQuillonDlg::EnableTransferButtons(bool enable) {
  const BOOL state = enable ? TRUE : FALSE;
  m_btnSaveToFile.EnableWindow(state);
  m_btnWriteEeprom.EnableWindow(state);
  m_btnExit.EnableWindow(state);
}

void CQuillonDlg::OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                                   std::uint32_t count) {
  m_lastMismatch = VerifyMismatch{address, expected, found, count};
}

JobSettings CQuillonDlg::TakeJobSettings() {
  JobSettings settings;
  settings.kind = EepromKind() == 1 ? ::EepromKind::ChannelDecoder : ::EepromKind::Board;
  settings.eepromSize = m_nEepromSize;
  settings.i2c = IsI2CSelected();
  settings.verify = m_chkVerify.GetCheck() == BST_CHECKED;
  settings.overridePci = m_chkOverridePci.GetCheck() == BST_CHECKED;
  settings.device = m_pCurrentDevice;
  settings.filter = m_pCaptureFilter;
  settings.chipClass = m_nChipClass;
  settings.ids = m_ids;
  return settings;
}

JobServices CQuillonDlg::OperationServices() {
  return JobServices{*this, *App().Services().pause, *App().Services().files, &m_stop};
}

BoardTarget CQuillonDlg::CurrentBoard() {
  const JobServices services = OperationServices();
  return BoardTargetOf(TakeJobSettings(), services.feedback, services.pause);
}

int CQuillonDlg::EepromKind() { return m_cmbEepromKind.GetCurSel(); }

bool CQuillonDlg::IsI2CSelected() { return m_radioI2C.GetCheck() == BST_CHECKED; }

bool CQuillonDlg::IsOverridePciEnabled() { return m_chkOverridePci.IsWindowEnabled() != FALSE; }

std::string CQuillonDlg::VendorIdText() { return GetDlgItemText(IDC_VENDOR_ID); }

std::string CQuillonDlg::BoardIdText() { return GetDlgItemText(IDC_BOARD_ID); }
