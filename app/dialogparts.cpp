// SPDX-License-Identifier: MIT
#include "app/dialogparts.h"

#include "app/resource.h"
#include "platform/dialog/afx.h"

// Translates the dialog parts that the rules speak of into control IDs, so that the rules need no
// resource numbers and the window's feedback handlers can look a control up by the result. It
// keeps no state. The switch has no default label, so a compiler that checks enum switches can
// point out a part added without its case.
int ControlOf(DialogPart part) {
  switch (part) {
    case DialogPart::SaveToFile:
      return IDC_SAVE_TO_FILE;
    case DialogPart::WriteEeprom:
      return IDC_WRITE_EEPROM;
    case DialogPart::Erase:
      return IDC_ERASE;
    // Exit is the control with the standard OK ID, so enabling or hiding this part acts on IDOK.
    case DialogPart::Exit:
      return IDOK;
    case DialogPart::ReadIds:
      return IDC_READ_IDS;
    case DialogPart::WriteIds:
      return IDC_WRITE_IDS;
    case DialogPart::VendorId:
      return IDC_VENDOR_ID;
    case DialogPart::BoardId:
      return IDC_BOARD_ID;
    case DialogPart::FirmwareLabel:
      return IDC_FIRMWARE_LABEL;
    case DialogPart::FirmwareVersion:
      return IDC_FIRMWARE_VERSION;
    case DialogPart::EepromKind:
      return IDC_EEPROM_KIND;
    case DialogPart::OverridePci:
      return IDC_OVERRIDE_PCI;
    case DialogPart::Verify:
      return IDC_VERIFY;
    case DialogPart::Size256:
      return IDC_RADIO_256BYTE;
    case DialogPart::Size512:
      return IDC_RADIO_512BYTE;
    case DialogPart::Size1k:
      return IDC_RADIO_1KBYTE;
    case DialogPart::Size4M:
      return IDC_RADIO_4MBYTE;
    case DialogPart::SizeCustom:
      return IDC_RADIO_CUSTOM_SIZE;
    case DialogPart::CustomSizeEdit:
      return IDC_EDIT_CUSTOM_SIZE;
    case DialogPart::I2c:
      return IDC_RADIO_I2C;
    case DialogPart::DeviceList:
      return IDC_CAPTURE_FILTER;
    case DialogPart::Status:
      return IDC_STATUS;
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumeration.
    case DialogPart::ProgressText:
      break;
  }
  return IDC_PROGRESS_TEXT;
}
