// What the EEPROM operations see of the main dialog.
#include "app/quillondlg.h"
#include "app/resource.h"

// Lets an EEPROM operation work through the dialog's controls: its questions are answered by
// reading a check box, radio button or list at the moment of the call, and its progress, status
// and IDs go straight into the window. Apart from the last verify mismatch nothing is stored, so
// an answer can change between two calls.
int CQuillonDlg::ShowMessage(const std::string& text, const char* caption, unsigned type) {
  return MessageBox(text, caption, type);
}

IPause& CQuillonDlg::Pause() { return *App().Services().pause; }

IFileSystem& CQuillonDlg::Files() { return *App().Services().files; }

// The list is sorted, so index 0 is the board configuration and 1 the channel decoder; -1 means no
// selection.
int CQuillonDlg::EepromKind() { return m_cmbEepromKind.GetCurSel(); }

bool CQuillonDlg::IsI2CSelected() { return m_radioI2C.GetCheck() == BST_CHECKED; }

bool CQuillonDlg::IsVerifyChecked() { return m_chkVerify.GetCheck() == BST_CHECKED; }

bool CQuillonDlg::IsOverridePciChecked() { return m_chkOverridePci.GetCheck() == BST_CHECKED; }

bool CQuillonDlg::IsOverridePciEnabled() { return m_chkOverridePci.IsWindowEnabled() != FALSE; }

void CQuillonDlg::SetProgressRange(int lower, int upper) { m_progress.SetRange32(lower, upper); }

void CQuillonDlg::SetProgressPos(int position) { m_progress.SetPos(position); }

void CQuillonDlg::SetStatusText(const std::string& text) { m_staticStatus.SetWindowText(text); }

// Exit goes grey together with the two transfer buttons, so it cannot be clicked while they are
// off.
void CQuillonDlg::EnableTransferButtons(bool enable) {
  const BOOL state = enable ? TRUE : FALSE;
  m_btnSaveToFile.EnableWindow(state);
  m_btnWriteEeprom.EnableWindow(state);
  m_btnExit.EnableWindow(state);
}

std::string CQuillonDlg::VendorIdText() { return GetDlgItemText(IDC_VENDOR_ID); }

std::string CQuillonDlg::BoardIdText() { return GetDlgItemText(IDC_BOARD_ID); }

void CQuillonDlg::SetIdTexts(const std::string& vendor, const std::string& board) {
  SetDlgItemText(IDC_VENDOR_ID, vendor);
  SetDlgItemText(IDC_BOARD_ID, board);
}

void CQuillonDlg::EnableWriteIds(bool enable) { m_btnWriteIds.EnableWindow(enable ? TRUE : FALSE); }

// Holds a single record: a later mismatch replaces the earlier one.
void CQuillonDlg::OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                                   std::uint32_t count) {
  m_lastMismatch = VerifyMismatch{address, expected, found, count};
}
