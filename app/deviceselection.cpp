// SPDX-License-Identifier: MIT
// The current capture device: chosen in the capture-filter list.
#include "app/quillondlg.h"
#include "app/resource.h"
#include "board/boardids.h"
#include "board/bslimage.h"
#include "driver/devicepath.h"
#include "driver/firmware.h"

void CQuillonDlg::OnCbnSelchangeCaptureFilter() {
  const int index = m_cmbCaptureFilter.GetCurSel();
  if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
  m_pCurrentDevice = m_devices[static_cast<std::size_t>(index)].get();
  m_pCaptureFilter = m_pCurrentDevice->pFilter.Get();
  ForgetBoardIds();
  // What the status line and the bar showed was another board's.
  const std::string idle = Template().Find(IDC_STATUS)->text;
  if (m_staticStatus.GetWindowText() != idle) m_staticStatus.SetWindowText(idle);
  ResetProgress();

  GetDlgItem(IDC_FIRMWARE_VERSION)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_FIRMWARE_LABEL)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_ERASE)->ShowWindow(SW_HIDE);

  // Only the device's own ID shows the class-1 controls; an unknown ID
  // keeps the class of the device selected before, with them hidden.
  const int idClass = ChipClassFromDeviceId(m_pCurrentDevice->strDeviceId, kNoChipClass);
  if (idClass == kChipClassDravin5231) {
    GetDlgItem(IDC_ERASE)->ShowWindow(SW_SHOW);
    m_nChipClass = idClass;
    ShowFirmwareVersion();
    GetDlgItem(IDC_FIRMWARE_VERSION)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_FIRMWARE_LABEL)->ShowWindow(SW_SHOW);
  } else if (idClass != kNoChipClass) {
    m_nChipClass = idClass;
  }
}

void CQuillonDlg::ShowFirmwareVersion() { SetDlgItemText(IDC_FIRMWARE_VERSION, FirmwareVersionText(m_pCaptureFilter)); }

// What an ID read found belongs to the board it read: another board's IDs
// and offsets must never be written to this one.
void CQuillonDlg::ForgetBoardIds() {
  ShowIdTexts("", "");
  m_ids = IdState{0, kStartBlockUnknown};
  m_bIdsOfCurrentBoard = FALSE;
  m_btnWriteIds.EnableWindow(FALSE);
}

void CQuillonDlg::ReadIdsOfCurrentBoard() {
  const IdReadout readout = ReadBoardIds(CurrentBoard());
  m_ids = readout.ids;
  if (readout.read) ShowIdTexts(readout.vendor, readout.board);
  m_bIdsOfCurrentBoard = readout.Succeeded() ? TRUE : FALSE;
  m_btnWriteIds.EnableWindow(m_bIdsOfCurrentBoard);
  m_lastOutcome = readout.Succeeded() ? Outcome::Succeeded : Outcome::Failed;
  ResetProgress();
}

void CQuillonDlg::ShowIdTexts(const std::string& vendor, const std::string& board) {
  SetDlgItemText(IDC_VENDOR_ID, vendor);
  SetDlgItemText(IDC_BOARD_ID, board);
}
