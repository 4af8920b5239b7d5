// SPDX-License-Identifier: MIT
// The EEPROM kind and size settings of the main dialog.
#include "app/quillondlg.h"
#include "app/resource.h"
#include "driver/boardfacts.h"
#include "driver/textconv.h"

namespace {

// The edit's buffer holds 10 characters with the terminator.
constexpr std::size_t kCustomSizeChars = 9;

}  // namespace

void CQuillonDlg::SetSize(int size, BOOL customEdit) {
  m_nEepromSize = size;
  m_editCustomSize.EnableWindow(customEdit);
}

void CQuillonDlg::OnBnClicked256Byte() { SetSize(256, FALSE); }
void CQuillonDlg::OnBnClicked512Byte() { SetSize(512, FALSE); }
void CQuillonDlg::OnBnClicked1kByte() { SetSize(1024, FALSE); }
void CQuillonDlg::OnBnClicked4MByte() { SetSize(static_cast<int>(kBoardEepromLimit), FALSE); }

// Taken as typed, without a range check: the operations refuse a size
// they cannot use.
void CQuillonDlg::OnBnClickedCustomSize() {
  SetSize(DecimalTextToInt(m_editCustomSize.GetWindowText(), kCustomSizeChars), TRUE);
}

// Runs before the click that moved the focus, so a typed size counts for
// the operation that click starts.
void CQuillonDlg::OnEnKillfocusCustomSize() { OnBnClickedCustomSize(); }

// The channel decoder's EEPROM has a fixed size and no PCI space to guard.
void CQuillonDlg::OnCbnSelchangeEepromKind() {
  const BOOL board = m_cmbEepromKind.GetCurSel() == 1 ? FALSE : TRUE;
  m_chkOverridePci.EnableWindow(board);
  m_chkVerify.EnableWindow(board);
  m_radio256Byte.EnableWindow(board);
  m_radio512Byte.EnableWindow(board);
  m_radioCustomSize.EnableWindow(board);
}
