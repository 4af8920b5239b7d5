// SPDX-License-Identifier: MIT
#include "app/dialogsession.h"

#include <utility>

#include "app/resource.h"
#include "app/templates.h"

namespace {

// The size radios, one group: a click checks one and clears the others.
constexpr int kSizeRadios[] = {IDC_RADIO_256BYTE, IDC_RADIO_512BYTE, IDC_RADIO_1KBYTE, IDC_RADIO_4MBYTE,
                               IDC_RADIO_CUSTOM_SIZE};

// Custom shares the final return with any value outside the enumeration.
int SizeRadio(SizeChoice size) {
  switch (size) {
    case SizeChoice::Bytes256:
      return IDC_RADIO_256BYTE;
    case SizeChoice::Bytes512:
      return IDC_RADIO_512BYTE;
    case SizeChoice::Bytes1k:
      return IDC_RADIO_1KBYTE;
    case SizeChoice::Bytes4M:
      return IDC_RADIO_4MBYTE;
    case SizeChoice::Custom:
      break;
  }
  return IDC_RADIO_CUSTOM_SIZE;
}

}  // namespace

// The members are built in the order of their declaration: the toolkit first, then the application
// that points to it, then the dialog on that application. They are destroyed in reverse, so the
// toolkit outlives both. The pointer is taken from m_toolkit because the parameter is empty after
// the move.
CDialogSession::CDialogSession(const std::string& appName, std::unique_ptr<ui::IUiToolkit> toolkit,
                               PlatformServices services, IDialogListener& listener, int initialDevice)
    : m_toolkit(std::move(toolkit)), m_app(On(std::move(services), m_toolkit.get())), m_dlg("", nullptr, m_app) {
  m_app.SetAppName(appName);
  // Set before Open(), since creating the dialog already lists the devices and may have something
  // to tell.
  m_dlg.SetListener(&listener);
  m_dlg.SetInitialDevice(initialDevice);
}

// Works on its own copy of the services, with only the toolkit replaced.
PlatformServices CDialogSession::On(PlatformServices services, ui::IUiToolkit* toolkit) {
  services.ui = toolkit;
  return services;
}

bool CDialogSession::Open() { return m_dlg.Create(); }

int CDialogSession::DeviceCount() { return m_dlg.m_cmbCaptureFilter.GetCount(); }

int CDialogSession::SelectedDevice() { return m_dlg.m_cmbCaptureFilter.GetCurSel(); }

// Fields stay at their defaults where there is nothing to tell: no name without a selection, no
// device ID without a current device.
DeviceView CDialogSession::CurrentDevice() {
  DeviceView view;
  const int index = SelectedDevice();
  if (index >= 0) view.name = m_dlg.m_cmbCaptureFilter.GetLBText(index);
  if (const DeviceRecord* device = m_dlg.CurrentDevice()) view.deviceId = device->strDeviceId;
  // Visibility decides, not the text: selecting another device hides the field without clearing
  // it, so it may still hold an earlier board's version.
  if (m_dlg.GetDlgItem(IDC_FIRMWARE_VERSION)->IsWindowVisible())
    view.firmware = m_dlg.GetDlgItemText(IDC_FIRMWARE_VERSION);
  view.erase = m_dlg.GetDlgItem(IDC_ERASE)->IsWindowVisible() != FALSE;
  view.simulated = BoardsOf(m_dlg.App().Services().com) == Boards::Simulated;
  return view;
}

// Entry 1 of the list is the channel decoder; every other index, no selection included, counts as
// the board EEPROM.
EepromKind CDialogSession::Kind() { return m_dlg.EepromKind() == 1 ? EepromKind::ChannelDecoder : EepromKind::Board; }

bool CDialogSession::MayWriteIds() { return Offered(IDC_WRITE_IDS); }

bool CDialogSession::SetVerify(bool on) { return SetCheck(IDC_VERIFY, on); }

bool CDialogSession::SetOverridePci(bool on) { return SetCheck(IDC_OVERRIDE_PCI, on); }

bool CDialogSession::Offered(int id) {
  const CWnd* control = m_dlg.GetDlgItem(id);
  return control->IsWindowEnabled() && control->IsWindowVisible();
}

// True means that the command was delivered, not that its operation succeeded.
bool CDialogSession::Notify(int id, ui::Notification code) {
  if (!Offered(id)) return false;
  m_dlg.OnCommand(id, code);
  return true;
}

// Any ID but the device list's stands for the EEPROM kind list. The index is checked before the
// list is touched, so a refused one leaves the selection as it was.
bool CDialogSession::Select(int id, int index) {
  if (!Offered(id)) return false;
  CComboBox& list = id == IDC_CAPTURE_FILTER ? m_dlg.m_cmbCaptureFilter : m_dlg.m_cmbEepromKind;
  if (index < 0 || index >= list.GetCount()) return false;
  list.SetCurSel(index);
  // SetCurSel sends no notification of its own; without this the dialog's handler would not learn
  // of the change.
  return Notify(id, ui::Notification::SelChange);
}

// The device already selected is a success even while the list is disabled, and sends nothing, so
// the IDs read from that board are not forgotten.
bool CDialogSession::SelectDevice(int index) { return SelectedDevice() == index || Select(IDC_CAPTURE_FILTER, index); }

bool CDialogSession::SetEepromKind(EepromKind kind) {
  const int index = kind == EepromKind::ChannelDecoder ? 1 : 0;
  return m_dlg.EepromKind() == index || Select(IDC_EEPROM_KIND, index);
}

bool CDialogSession::SetCheck(int id, bool on) {
  // Nothing to change is a success, even for a box that is disabled or hidden.
  if ((m_dlg.IsDlgButtonChecked(id) == BST_CHECKED) == on) return true;
  if (!Offered(id)) return false;
  m_dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
  return Notify(id, ui::Notification::Clicked);
}

bool CDialogSession::Type(int id, const std::string& text) {
  if (!Offered(id)) return false;
  m_dlg.SetDlgItemText(id, text);
  return true;
}

// As a user sets the custom size: the radio, the text, then the focus
// leaving the edit.
bool CDialogSession::SetSize(SizeChoice size, const std::string& customText) {
  const int radio = SizeRadio(size);
  if (!Offered(radio)) return false;
  // CheckDlgButton changes one button only, so the rest of the group is cleared here.
  for (int id : kSizeRadios) m_dlg.CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  if (!Notify(radio, ui::Notification::Clicked)) return false;
  // The custom text is ignored for the fixed sizes. The edit is tested only after the radio's
  // click was handled, and gets its text before the focus notification that follows it. A refusal
  // here leaves the custom radio checked.
  return size != SizeChoice::Custom ||
         (Type(IDC_EDIT_CUSTOM_SIZE, customText) && Notify(IDC_EDIT_CUSTOM_SIZE, ui::Notification::KillFocus));
}

bool CDialogSession::SetIds(const std::string& vendor, const std::string& board) {
  // When the board ID is refused, the vendor ID typed before it stays.
  return Type(IDC_VENDOR_ID, vendor) && Type(IDC_BOARD_ID, board);
}

// Waits for the worker before reading the outcome, which would otherwise not be final. No value
// means that the operation was never started.
std::optional<Outcome> CDialogSession::Ended(bool started) {
  if (!started) return std::nullopt;
  m_dlg.JoinWorker();
  return m_dlg.LastOutcome();
}

std::optional<Outcome> CDialogSession::Run(DialogOperation operation) {
  switch (operation) {
    case DialogOperation::ReadIds:
      return Ended(Notify(IDC_READ_IDS, ui::Notification::Clicked));
    case DialogOperation::WriteIds:
      return Ended(Notify(IDC_WRITE_IDS, ui::Notification::Clicked));
    case DialogOperation::Erase:
      return Ended(Notify(IDC_ERASE, ui::Notification::Clicked));
    case DialogOperation::Save:
      // The file operations bypass the button's handler, which would ask for a file in a dialog,
      // and take the path from SetPath(). They test Offered() themselves, since no Notify() does
      // it for them.
      return Ended(Offered(IDC_SAVE_TO_FILE) && m_dlg.StartTransfer(ImagePath(m_path), TransferKind::Save));
    case DialogOperation::Program:
      return Ended(Offered(IDC_WRITE_EEPROM) && m_dlg.StartTransfer(ImagePath(m_path), TransferKind::Program));
    // Beside "Write to EEPROM ...", reading where it would write.
    case DialogOperation::Compare:
      return Ended(Offered(IDC_WRITE_EEPROM) && m_dlg.StartTransfer(ImagePath(m_path), TransferKind::Compare));
  }
  return std::nullopt;
}
