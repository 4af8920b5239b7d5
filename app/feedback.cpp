// SPDX-License-Identifier: MIT
// What the main dialog's rules tell, shown in the window's controls and
// message boxes.
#include "app/dialogparts.h"
#include "app/messagestyle.h"
#include "app/quillondlg.h"

// Puts what the rules report on the screen. Messages become boxes whose button goes back as the
// reply; status, progress and the two lists go to the dialog's own control members, and the other
// parts are found through ControlOf().
Reply CQuillonDlg::OnMessage(const Message& message) {
  const MessageBoxStyle style = MessageBoxStyleOf(message);
  const int button = MessageBox(MessageBoxText(message), style.caption, style.type);
  // Only a question can be cancelled; closing any other box counts as Ok.
  return message.kind == MessageKind::Question && button != IDOK ? Reply::Cancel : Reply::Ok;
}

void CQuillonDlg::OnStatus(const std::string& text) { m_staticStatus.SetWindowText(text); }

void CQuillonDlg::OnProgressRange(int lower, int upper) { m_progress.SetRange32(lower, upper); }

void CQuillonDlg::OnProgress(int position) { m_progress.SetPos(position); }

void CQuillonDlg::OnProgressCleared() {
  // A bar already at zero is left untouched.
  if (m_progress.GetPos() != 0) m_progress.SetPos(0);
}

void CQuillonDlg::OnEnabled(DialogPart part, bool enabled) { GetDlgItem(ControlOf(part))->EnableWindow(enabled); }

void CQuillonDlg::OnVisible(DialogPart part, bool shown) {
  GetDlgItem(ControlOf(part))->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CQuillonDlg::OnChecked(DialogPart part, bool checked) {
  CheckDlgButton(ControlOf(part), checked ? BST_CHECKED : BST_UNCHECKED);
}

void CQuillonDlg::OnText(DialogPart part, const std::string& text) { SetDlgItemText(ControlOf(part), text); }

// By position: the list shows discovery order despite its sorted style.
void CQuillonDlg::OnListed(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) m_cmbCaptureFilter.InsertString(static_cast<int>(i), names[i]);
}

// Every part but DeviceList means the EEPROM kind list. SetCurSel sends no selection notification,
// so the change handler does not run from here.
void CQuillonDlg::OnSelected(DialogPart part, int index) {
  CComboBox& list = part == DialogPart::DeviceList ? m_cmbCaptureFilter : m_cmbEepromKind;
  list.SetCurSel(index);
}
