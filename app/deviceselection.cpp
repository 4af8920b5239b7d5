// The current capture device: chosen in the capture-filter list.
#include "app/quillondlg.h"
#include "app/resource.h"
#include "driver/devicepath.h"
#include "driver/firmware.h"

void CQuillonDlg::OnCbnSelchangeCaptureFilter() {
  const int index = m_cmbCaptureFilter.GetCurSel();
  if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
  m_pCurrentDevice = m_devices[static_cast<std::size_t>(index)].get();
  m_pCaptureFilter = m_pCurrentDevice->pFilter.Get();

  GetDlgItem(IDC_FIRMWARE_VERSION)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_FIRMWARE_LABEL)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_ERASE)->ShowWindow(SW_HIDE);

  // An unknown device ID keeps the class of the device selected before.
  const int chipClass = ChipClassFromDeviceId(m_pCurrentDevice->strDeviceId, m_nChipClass);
  if (chipClass == kChipClassDravin5231) {
    GetDlgItem(IDC_ERASE)->ShowWindow(SW_SHOW);
    m_nChipClass = chipClass;
    ShowFirmwareVersion();
    GetDlgItem(IDC_FIRMWARE_VERSION)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_FIRMWARE_LABEL)->ShowWindow(SW_SHOW);
  } else {
    m_nChipClass = chipClass;
  }
}

void CQuillonDlg::ShowFirmwareVersion() {
  SetDlgItemText(IDC_FIRMWARE_VERSION, FirmwareVersionText(m_pCaptureFilter));
}
