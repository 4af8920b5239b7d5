// SPDX-License-Identifier: MIT
// The main dialog's state, its initialisation, the current device, the
// EEPROM kind and size, and the IDs.
#include "workflows/dialogrules.h"

#include <utility>

#include "board/boardids.h"
#include "board/bslimage.h"
#include "driver/boardfacts.h"
#include "driver/devicepath.h"
#include "driver/discovery.h"
#include "driver/firmware.h"
#include "driver/textconv.h"
#include "platform/com/com.h"
#include "platform/devenum.h"

namespace {

constexpr std::size_t Index(DialogPart part) { return static_cast<std::size_t>(part); }

// The parts that start or parameterise an operation, in the order they are
// switched.
constexpr DialogPart kOperationParts[] = {
    DialogPart::SaveToFile, DialogPart::VendorId, DialogPart::WriteEeprom, DialogPart::SizeCustom, DialogPart::Verify,
    DialogPart::DeviceList, DialogPart::Size1k,   DialogPart::Size4M,      DialogPart::Size256,    DialogPart::Size512,
    DialogPart::EepromKind, DialogPart::BoardId,  DialogPart::WriteIds,    DialogPart::ReadIds,
};

// The edit's buffer holds 10 characters with the terminator.
constexpr std::size_t kCustomSizeChars = 9;

std::int32_t RadioSize(SizeChoice size) {
  switch (size) {
    case SizeChoice::Bytes256:
      return 256;
    case SizeChoice::Bytes512:
      return 512;
    case SizeChoice::Bytes1k:
      return 1024;
    case SizeChoice::Bytes4M:
      return static_cast<std::int32_t>(kBoardEepromLimit);
    case SizeChoice::Custom:
      break;
  }
  return 0;
}

DialogPart SizeRadio(SizeChoice size) {
  switch (size) {
    case SizeChoice::Bytes256:
      return DialogPart::Size256;
    case SizeChoice::Bytes512:
      return DialogPart::Size512;
    case SizeChoice::Bytes1k:
      return DialogPart::Size1k;
    case SizeChoice::Bytes4M:
      return DialogPart::Size4M;
    case SizeChoice::Custom:
      break;
  }
  return DialogPart::SizeCustom;
}

}  // namespace

CDialogRules::CDialogRules(DialogServices services, IDialogListener& listener, IDialogView* view,
                           std::string cmdLineFile)
    : m_services(std::move(services)),
      m_listener(listener),
      m_pView(view),
      m_strCmdLineFile(std::move(cmdLineFile)),
      m_pace(m_services.clock) {
  // As the window comes up: the custom size's edit and the path radio
  // disabled, the class-1 parts hidden.
  m_enabled.fill(true);
  m_shown.fill(true);
  m_enabled[Index(DialogPart::CustomSizeEdit)] = false;
  m_enabled[Index(DialogPart::I2c)] = false;
  for (DialogPart part : {DialogPart::FirmwareLabel, DialogPart::FirmwareVersion, DialogPart::Erase})
    m_shown[Index(part)] = false;
  m_texts[Index(DialogPart::Status)] = kIdleStatus;
}

CDialogRules::~CDialogRules() {
  JoinWorker();
  // The records release their filter references before anything else goes.
  m_pCurrentDevice = nullptr;
  m_pCaptureFilter = nullptr;
  m_devices.clear();
}

bool CDialogRules::IsEnabled(DialogPart part) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_enabled[Index(part)];
}

bool CDialogRules::IsShown(DialogPart part) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_shown[Index(part)];
}

std::string CDialogRules::Text(DialogPart part) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts[Index(part)];
}

bool CDialogRules::Offered(DialogPart part) { return IsEnabled(part) && IsShown(part); }

void CDialogRules::Enable(DialogPart part, bool enabled) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled[Index(part)] = enabled;
  }
  if (m_pView) m_pView->OnEnabled(part, enabled);
}

void CDialogRules::Show(DialogPart part, bool shown) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown[Index(part)] = shown;
  }
  if (m_pView) m_pView->OnVisible(part, shown);
}

void CDialogRules::Check(DialogPart part, bool checked) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_checked[Index(part)] = checked;
  }
  if (m_pView) m_pView->OnChecked(part, checked);
}

void CDialogRules::SetText(DialogPart part, const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts[Index(part)] = text;
  }
  if (m_pView) m_pView->OnText(part, text);
}

void CDialogRules::Open() {
  if (m_pView) m_pView->OnSelected(DialogPart::EepromKind, 0);
  Check(DialogPart::Verify, true);
  Check(DialogPart::OverridePci, true);
  Check(DialogPart::Size256, false);
  Check(DialogPart::Size512, false);
  Check(DialogPart::Size1k, true);
  Check(DialogPart::I2c, false);
  StoreSize(1024);

  IComRuntime& com = m_services.com;
  com.CoInitialize();
  FindFilterByName(com, CLSID_DeviceControlCategory, m_devices, *this);
  if (!m_devices.empty()) {
    Enable(DialogPart::OverridePci, false);
  } else {
    FindFilterByName(com, KSCATEGORY_VIDEO, m_devices, *this);
    if (m_devices.empty()) {
      EnableControls(false);
      ShowError("No Analog Capture found!");
      return;
    }
    // Boards of the video category are reached over I2C.
    Check(DialogPart::Size256, true);
    StoreSize(256);
    Check(DialogPart::Size512, false);
    Check(DialogPart::I2c, true);
    Check(DialogPart::Size1k, false);
    StoreChipClass(kChipClassCorvel);
  }

  m_deviceNames = BuildDeviceNameList(m_devices);
  if (m_pView) m_pView->OnListed(m_deviceNames);
  const bool listed = m_nInitialDevice >= 0 && static_cast<std::size_t>(m_nInitialDevice) < m_devices.size();
  Select(listed ? m_nInitialDevice : 0);
}

void CDialogRules::Shown() {
  if (m_devices.empty()) return;
  m_bProgramAfterIds = AutoMode();
  ReadIds();
}

void CDialogRules::EnableControls(bool enable) {
  for (DialogPart part : kOperationParts) Enable(part, enable);
  // "Write" waits for IDs read from the current board.
  bool idsOfCurrentBoard = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    idsOfCurrentBoard = m_bIdsOfCurrentBoard;
  }
  if (enable && !idsOfCurrentBoard) Enable(DialogPart::WriteIds, false);
}

void CDialogRules::ChooseDevice(int index) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSelected = index;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= m_devices.size()) return;
  m_pCurrentDevice = m_devices[static_cast<std::size_t>(index)].get();
  m_pCaptureFilter = m_pCurrentDevice->pFilter.Get();
  ForgetBoardIds();
  // What the status line and the bar showed was another board's.
  ClearStatus();
  ResetProgress();

  Show(DialogPart::FirmwareVersion, false);
  Show(DialogPart::FirmwareLabel, false);
  Show(DialogPart::Erase, false);

  // Only the device's own ID shows the class-1 parts; an unknown ID keeps
  // the class of the device selected before, with them hidden.
  const int idClass = ChipClassFromDeviceId(m_pCurrentDevice->strDeviceId, kNoChipClass);
  if (idClass == kChipClassDravin5231) {
    Show(DialogPart::Erase, true);
    StoreChipClass(idClass);
    SetText(DialogPart::FirmwareVersion, FirmwareVersionText(m_pCaptureFilter));
    Show(DialogPart::FirmwareVersion, true);
    Show(DialogPart::FirmwareLabel, true);
  } else if (idClass != kNoChipClass) {
    StoreChipClass(idClass);
  }
}

void CDialogRules::Select(int index) {
  if (m_pView) m_pView->OnSelected(DialogPart::DeviceList, index);
  ChooseDevice(index);
}

// The channel decoder's EEPROM has a fixed size and no PCI space to guard.
void CDialogRules::ChooseKind(int index) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nKind = index;
  }
  const bool board = index != 1;
  Enable(DialogPart::OverridePci, board);
  Enable(DialogPart::Verify, board);
  Enable(DialogPart::Size256, board);
  Enable(DialogPart::Size512, board);
  Enable(DialogPart::SizeCustom, board);
  EnableErase();
}

// The erase fills the board EEPROM, whichever EEPROM is chosen.
void CDialogRules::EnableErase() { Enable(DialogPart::Erase, Kind() == ::EepromKind::Board); }

void CDialogRules::StoreSize(std::int32_t size) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nEepromSize = size;
}

void CDialogRules::StoreChipClass(int chipClass) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nChipClass = chipClass;
}

void CDialogRules::ApplySize(std::int32_t size, bool customEdit) {
  StoreSize(size);
  Enable(DialogPart::CustomSizeEdit, customEdit);
}

// Taken as typed, without a range check: the operations refuse a size they
// cannot use.
void CDialogRules::ApplyCustomSize() { ApplySize(DecimalTextToInt(m_strCustomSize, kCustomSizeChars), true); }

void CDialogRules::ChooseSize(SizeChoice size, const std::string& customText) {
  m_strCustomSize = customText;
  if (size == SizeChoice::Custom)
    ApplyCustomSize();
  else
    ApplySize(RadioSize(size), false);
}

void CDialogRules::LeaveCustomSize(const std::string& customText) {
  m_strCustomSize = customText;
  ApplyCustomSize();
}

void CDialogRules::TakeTyped(const TypedValues& values) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_checked[Index(DialogPart::Verify)] = values.verify;
  m_checked[Index(DialogPart::OverridePci)] = values.overridePci;
  m_texts[Index(DialogPart::VendorId)] = values.vendorId;
  m_texts[Index(DialogPart::BoardId)] = values.boardId;
}

// What an ID read found belongs to the board it read: another board's IDs
// and offsets must never be written to this one.
void CDialogRules::ForgetBoardIds() {
  ShowIdTexts("", "");
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ids = IdState{0, kStartBlockUnknown};
    m_bIdsOfCurrentBoard = false;
  }
  Enable(DialogPart::WriteIds, false);
}

// "Write" is enabled only when the read located the IDs.
void CDialogRules::ReadIdsOf(const BoardTarget& board) {
  const IdReadout readout = ReadBoardIds(board);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ids = readout.ids;
  }
  if (readout.read) ShowIdTexts(readout.vendor, readout.board);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bIdsOfCurrentBoard = readout.Located();
  }
  Enable(DialogPart::WriteIds, readout.Located());
  m_lastOutcome = readout.Succeeded() ? Outcome::Succeeded : Outcome::Failed;
}

void CDialogRules::WriteIdsOf(const BoardTarget& board) {
  const bool written = WriteBoardIds(board, m_strJobVendorId, m_strJobBoardId);
  m_lastOutcome = written ? Outcome::Succeeded : Outcome::Failed;
  // Most chip classes answer a write with no box.
  if (written) SetText(DialogPart::Status, kIdsUpdatedStatus);
}

// A status line that told an earlier result.
void CDialogRules::ClearStatus() {
  if (Text(DialogPart::Status) != kIdleStatus) SetText(DialogPart::Status, kIdleStatus);
}

void CDialogRules::ShowIdTexts(const std::string& vendor, const std::string& board) {
  SetText(DialogPart::VendorId, vendor);
  SetText(DialogPart::BoardId, board);
}

int CDialogRules::EepromSize() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nEepromSize;
}

int CDialogRules::ChipClass() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nChipClass;
}

bool CDialogRules::IsI2CSelected() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_checked[Index(DialogPart::I2c)];
}

IdState CDialogRules::Ids() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ids;
}

::EepromKind CDialogRules::Kind() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nKind == 1 ? ::EepromKind::ChannelDecoder : ::EepromKind::Board;
}

JobSettings CDialogRules::TakeJobSettings() {
  JobSettings settings;
  settings.kind = Kind();
  std::lock_guard<std::mutex> lock(m_mutex);
  settings.eepromSize = m_nEepromSize;
  settings.i2c = m_checked[Index(DialogPart::I2c)];
  settings.verify = m_checked[Index(DialogPart::Verify)];
  settings.overridePci = m_checked[Index(DialogPart::OverridePci)];
  settings.device = m_pCurrentDevice;
  settings.filter = m_pCaptureFilter;
  settings.chipClass = m_nChipClass;
  settings.ids = m_ids;
  return settings;
}

// The seam: each command only as the window's control would take it.

int CDialogRules::DeviceCount() { return static_cast<int>(m_deviceNames.size()); }

int CDialogRules::SelectedDevice() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nSelected;
}

DeviceView CDialogRules::CurrentDevice() {
  DeviceView view;
  const int index = SelectedDevice();
  if (index >= 0 && static_cast<std::size_t>(index) < m_deviceNames.size())
    view.name = m_deviceNames[static_cast<std::size_t>(index)];
  if (m_pCurrentDevice) view.deviceId = m_pCurrentDevice->strDeviceId;
  if (IsShown(DialogPart::FirmwareVersion)) view.firmware = Text(DialogPart::FirmwareVersion);
  view.erase = IsShown(DialogPart::Erase);
  view.simulated = m_services.com.Simulated();
  return view;
}

bool CDialogRules::SelectDevice(int index) {
  if (SelectedDevice() == index) return true;
  if (!Offered(DialogPart::DeviceList) || index < 0 || index >= DeviceCount()) return false;
  Select(index);
  return true;
}

bool CDialogRules::SetEepromKind(::EepromKind kind) {
  if (Kind() == kind) return true;
  if (!Offered(DialogPart::EepromKind)) return false;
  const int index = kind == ::EepromKind::ChannelDecoder ? 1 : 0;
  if (m_pView) m_pView->OnSelected(DialogPart::EepromKind, index);
  ChooseKind(index);
  return true;
}

// As a user sets the custom size: the radio, the text, then the focus
// leaving the edit.
bool CDialogRules::SetSize(SizeChoice size, const std::string& customText) {
  if (!Offered(SizeRadio(size))) return false;
  ChooseSize(size, m_strCustomSize);
  if (size != SizeChoice::Custom) return true;
  if (!Offered(DialogPart::CustomSizeEdit)) return false;
  LeaveCustomSize(customText);
  return true;
}

// A check box the user clicks: already as asked, or only when offered.
bool CDialogRules::SetOfferedCheck(DialogPart part, bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  bool& checked = m_checked[Index(part)];
  if (checked == on) return true;
  if (!m_enabled[Index(part)] || !m_shown[Index(part)]) return false;
  checked = on;
  return true;
}

bool CDialogRules::SetIds(const std::string& vendor, const std::string& board) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (DialogPart part : {DialogPart::VendorId, DialogPart::BoardId})
    if (!m_enabled[Index(part)] || !m_shown[Index(part)]) return false;
  m_texts[Index(DialogPart::VendorId)] = vendor;
  m_texts[Index(DialogPart::BoardId)] = board;
  return true;
}
