// SPDX-License-Identifier: MIT
#include "app/templates.h"

#include "app/resource.h"
#include "platform/devenum.h"
#include "platform/dialog/backend.h"
#include "workflows/version.h"

using namespace ui;

namespace {

// Marks a control the Tab key stops at; labels and frames go without it.
constexpr unsigned kTab = kStyleTabStop;

// Both dialogs use the same font.
DialogTemplate Dialog(int id, const std::string& title, int width, int height, unsigned style) {
  // Fills in all but the controls, which the caller must add. Sizes are in dialog units, which
  // scale with the font: another font or point size here would resize both dialogs and everything
  // placed in them.
  DialogTemplate d;
  d.id = id;
  d.title = title;
  d.fontName = "MS Sans Serif";
  d.fontPoints = 8;
  d.width = width;
  d.height = height;
  d.style = style;
  return d;
}

// A title of the simulated bench's window.
std::string Titled(const char* title, Boards boards) {
  // For the simulated boards "About Quillon" becomes "About Quillon (simulated)"; otherwise the
  // title stays as given.
  return boards == Boards::Simulated ? std::string(title) + " (simulated)" : title;
}

// Each row gives identifier, kind, text, rectangle, style, list entries and icon resource. A
// rectangle is x, y, width and height, so the "Size" frame at 186 with width 55 ends at 241, level
// with the "Device ID" frame (3 + 238) and inside the dialog's width of 247. Rows with kNoId are
// frames and labels that cannot be looked up by identifier. The entries of the EEPROM list are
// sorted when shown, so "Board Configuration" gets index 0 although it is named second; code that
// tests for index 1 relies on this.
DialogTemplate BuildQuillonDialog(Boards boards) {
  // The height leaves little room: the Exit button ends at 218 + 13 = 231 of 238, so a further row
  // of controls needs a taller dialog.
  DialogTemplate d =
      Dialog(IDD_QUILLON_DIALOG, Titled("Corvel & Dravin Quillon", boards), 247, 238,
             kDialogVisible | kDialogPopup | kDialogModalFrame | kDialogCaption | kDialogSystemMenu | kDialogAppWindow);
  // Template order is the tab order: the frames top to bottom, left to
  // right, each one's controls in reading order, then the buttons. The
  // size radios share the tab group that "Select EEPROM:" opens and
  // "Capture filter:" closes; "I2C" opens the access-path group, which
  // the status line closes. The custom-size radio sits beside its edit
  // and "Capture filter:" beside its list.
  d.controls = {
      {kNoId, ControlKind::GroupBox, "Device ID", {3, 3, 238, 45}, kStyleNone, {}, 0},
      {kNoId, ControlKind::Static, "Vendor ID", {10, 15, 36, 10}, kStyleSunken, {}, 0},
      {IDC_VENDOR_ID, ControlKind::Edit, "", {49, 14, 30, 12}, kStyleBorder | kStyleCentered | kTab, {}, 0},
      {kNoId, ControlKind::Static, "Board ID", {88, 15, 34, 10}, kStyleSunken, {}, 0},
      {IDC_BOARD_ID, ControlKind::Edit, "", {126, 14, 32, 12}, kStyleBorder | kStyleCentered | kTab, {}, 0},
      {IDC_WRITE_IDS, ControlKind::PushButton, "Write", {163, 14, 28, 11}, kTab, {}, 0},
      {IDC_READ_IDS, ControlKind::PushButton, "Read", {197, 14, 28, 11}, kTab, {}, 0},
      {IDC_FIRMWARE_LABEL,
       ControlKind::Static,
       "Firmware Version",
       {10, 31, 69, 10},
       kStyleSunken | kStyleHidden,
       {},
       0},
      {IDC_FIRMWARE_VERSION, ControlKind::Static, "  ", {88, 31, 34, 10}, kStyleSunken | kStyleHidden, {}, 0},
      {kNoId, ControlKind::GroupBox, "Settings", {3, 51, 174, 70}, kStyleNone, {}, 0},
      {kNoId, ControlKind::Static, "Select EEPROM:", {9, 64, 56, 8}, kStyleGroup, {}, 0},
      {IDC_EEPROM_KIND,
       ControlKind::DropDownList,
       "",
       {67, 61, 100, 58},
       kStyleSorted | kTab,
       {"Channel Decoder", "Board Configuration"},
       0},
      {IDC_OVERRIDE_PCI, ControlKind::CheckBox, "Override PCI config. space", {9, 82, 119, 10}, kTab, {}, 0},
      {IDC_VERIFY, ControlKind::CheckBox, "Verify Data written to EEPROM", {9, 93, 114, 10}, kTab, {}, 0},
      {kNoId, ControlKind::GroupBox, "Size", {186, 51, 55, 70}, kStyleNone, {}, 0},
      {IDC_RADIO_256BYTE, ControlKind::RadioButton, "256Byte", {196, 61, 42, 10}, kTab, {}, 0},
      {IDC_RADIO_512BYTE, ControlKind::RadioButton, "512Byte", {196, 71, 42, 10}, kTab, {}, 0},
      {IDC_RADIO_1KBYTE, ControlKind::RadioButton, "1kByte", {195, 82, 38, 10}, kTab, {}, 0},
      {IDC_RADIO_4MBYTE, ControlKind::RadioButton, "4MByte", {195, 92, 40, 10}, kTab, {}, 0},
      {IDC_RADIO_CUSTOM_SIZE, ControlKind::RadioButton, "", {195, 104, 10, 10}, kTab, {}, 0},
      {IDC_EDIT_CUSTOM_SIZE,
       ControlKind::Edit,
       "",
       {207, 103, 30, 12},
       kStyleBorder | kStyleAutoHScroll | kStyleDisabled | kTab,
       {},
       0},
      {kNoId, ControlKind::GroupBox, "I/O", {3, 124, 238, 34}, kStyleNone, {}, 0},
      {kNoId, ControlKind::Static, "Capture filter:", {10, 139, 42, 8}, kStyleGroup, {}, 0},
      {IDC_CAPTURE_FILTER, ControlKind::DropDownCombo, "", {54, 137, 114, 67}, kStyleSorted | kTab, {}, 0},
      {IDC_RADIO_I2C, ControlKind::RadioButton, "I2C", {176, 132, 27, 10}, kStyleGroup | kStyleDisabled, {}, 0},
      {IDC_RADIO_DEVICE_IOCTL, ControlKind::RadioButton, "Device IOCTL", {176, 144, 59, 10}, kStyleDisabled, {}, 0},
      // Two lines: a stopped operation's text ends with the addresses it wrote.
      {IDC_STATUS, ControlKind::Static, "Read/write status", {7, 161, 232, 17}, kStyleGroup, {}, 0},
      {IDC_PROGRESS, ControlKind::Progress, "", {5, 180, 234, 13}, kStyleSmooth | kStyleBorder, {}, 0},
      {IDC_SAVE_TO_FILE, ControlKind::DefPushButton, "Save to file ...", {12, 198, 56, 14}, kTab, {}, 0},
      {IDC_WRITE_EEPROM, ControlKind::DefPushButton, "Write to EEPROM ...", {76, 198, 70, 14}, kTab, {}, 0},
      {IDC_ERASE, ControlKind::PushButton, "Erase", {154, 197, 50, 14}, kStyleHidden | kTab, {}, 0},
      // Bytes done and time left of the running operation.
      {IDC_PROGRESS_TEXT, ControlKind::Static, "", {7, 220, 180, 9}, kStyleNone, {}, 0},
      {IDOK, ControlKind::DefPushButton, "&Exit", {192, 218, 50, 13}, kTab, {}, 0},
  };
  return d;
}

// Differs between real and simulated boards in the title and the second text line. The texts end
// at 40 + 119 = 159 and the button starts at 178, so a version text wider than 119 units does not
// fit its control.
DialogTemplate BuildAboutDialog(Boards boards) {
  // Unlike the main dialog, this one has neither the visible nor the application-window style.
  DialogTemplate d = Dialog(IDD_ABOUTBOX, Titled("About Quillon", boards), 235, 55,
                            kDialogPopup | kDialogModalFrame | kDialogCaption | kDialogSystemMenu);
  const char* secondLine = boards == Boards::Simulated ? "Running on simulated boards" : "Capture board EEPROM tool";
  // The icon row is the one that uses the last field, naming the icon resource. The version line
  // has the no-prefix style, so an ampersand in it would be shown as a character and not underline
  // the next letter.
  d.controls = {
      {kNoId, ControlKind::Icon, "", {11, 17, 20, 20}, kStyleNone, {}, IDR_MAINFRAME},
      {kNoId, ControlKind::Static, kVersionText, {40, 10, 119, 8}, kStyleNoPrefix, {}, 0},
      {kNoId, ControlKind::Static, secondLine, {40, 25, 119, 8}, kStyleNone, {}, 0},
      {IDOK, ControlKind::DefPushButton, "OK", {178, 7, 50, 14}, kStyleGroup | kTab, {}, 0},
  };
  return d;
}

}  // namespace

// The null test has to stay first, because Simulated is called through the pointer.
Boards BoardsOf(const IComRuntime* com) { return com && com->Simulated() ? Boards::Simulated : Boards::Real; }

// Returns a reference to a shared constant, so a dialog can keep it without copying but cannot
// adapt it for itself.
const DialogTemplate& QuillonDialogTemplate(Boards boards) {
  // Both variants are built on the first call, whichever is asked for. Initialisation of local
  // statics is thread-safe, so first calls from several threads still build each one once.
  static const DialogTemplate real = BuildQuillonDialog(Boards::Real);
  static const DialogTemplate simulated = BuildQuillonDialog(Boards::Simulated);
  return boards == Boards::Simulated ? simulated : real;
}

// Works like QuillonDialogTemplate: two constants built on first use, one of them picked per call.
const DialogTemplate& AboutDialogTemplate(Boards boards) {
  static const DialogTemplate real = BuildAboutDialog(Boards::Real);
  static const DialogTemplate simulated = BuildAboutDialog(Boards::Simulated);
  return boards == Boards::Simulated ? simulated : real;
}

// The ampersand makes A the entry's access key in the menu. A further string needs its own case
// here; until then its identifier gives an empty text, which OnInitDialog takes as a reason to add
// no menu item.
std::string LoadResourceString(int id) { return id == IDS_ABOUTBOX ? "&About Quillon..." : std::string(); }
