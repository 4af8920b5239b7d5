// SPDX-License-Identifier: MIT
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/win32ui/system.h"
#include "platform/win32ui/text_sdk.h"

namespace ui::win32 {
namespace {

// DLGTEMPLATEEX as words: values little-endian, items on DWORD boundaries.
class TemplateWriter {
 public:
  // Keeps the low 16 bits, so a negative coordinate survives as two's complement: -1 is stored as
  // 0xFFFF.
  void Word(unsigned value) { m_words.push_back(static_cast<unsigned short>(value & 0xFFFF)); }
  // Low word first: 0x00040080 is written as 0x0080, 0x0004.
  void Dword(unsigned long value) {
    Word(value & 0xFFFF);
    Word((value >> 16) & 0xFFFF);
  }
  // Empty text is the single word 0, which the template reads as an empty string.
  void Text(const std::string& utf8) {
    for (wchar_t c : Wide(utf8)) Word(static_cast<unsigned>(c));
    Word(0);
  }
  // 0xFFFF where a string could start tells the system that a number follows in its place.
  void Ordinal(unsigned value) {
    Word(0xFFFF);
    Word(value);
  }
  // Two words make a DWORD, so an odd count needs one word of padding: 7 words become 8. The count
  // starts at the template's first word, so nothing may be put before it.
  void Align() {
    if (m_words.size() % 2) Word(0);
  }
  std::vector<unsigned short> Take() { return std::move(m_words); }

 private:
  std::vector<unsigned short> m_words;
};

// Gives the style bits whose meaning depends on the window class; ControlStyle adds those common
// to all windows. A kind has to agree with its class in ControlClass, since the same bits mean
// something else to another class.
DWORD KindStyle(const ControlTemplate& control) {
  const bool centred = (control.style & kStyleCentered) != 0;
  switch (control.kind) {
    case ControlKind::PushButton:
      return BS_PUSHBUTTON;
    case ControlKind::DefPushButton:
      return BS_DEFPUSHBUTTON;
    case ControlKind::CheckBox:
      return BS_AUTOCHECKBOX;
    case ControlKind::RadioButton:
      return BS_AUTORADIOBUTTON;
    case ControlKind::GroupBox:
      return BS_GROUPBOX;
    case ControlKind::Static:
      return (centred ? SS_CENTER : SS_LEFT) | ((control.style & kStyleSunken) ? SS_SUNKEN : 0) |
             ((control.style & kStyleNoPrefix) ? SS_NOPREFIX : 0);
    case ControlKind::Edit:
      return (centred ? ES_CENTER : ES_LEFT) | ((control.style & kStyleAutoHScroll) ? ES_AUTOHSCROLL : 0);
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo:
      // The | binds tighter than the ?:, so CBS_AUTOHSCROLL goes to the editable combo only.
      // WS_VSCROLL lets a long list scroll when dropped down.
      return (control.kind == ControlKind::DropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL) |
             ((control.style & kStyleSorted) ? CBS_SORT : 0) | WS_VSCROLL;
    case ControlKind::Progress:
      return (control.style & kStyleSmooth) ? PBS_SMOOTH : 0;
    case ControlKind::Icon:
      return SS_ICON;
  }
  return 0;
}

DWORD ControlStyle(const ControlTemplate& control) {
  DWORD style = WS_CHILD | KindStyle(control);
  // Visible is the default; the template marks the hidden controls instead.
  if (!(control.style & kStyleHidden)) style |= WS_VISIBLE;
  if (control.style & kStyleDisabled) style |= WS_DISABLED;
  if (control.style & kStyleGroup) style |= WS_GROUP;
  if (control.style & kStyleTabStop) style |= WS_TABSTOP;
  if (control.style & kStyleVScroll) style |= WS_VSCROLL;
  if (control.style & kStyleBorder) style |= WS_BORDER;
  return style;
}

// The predefined classes by their ordinals.
void ControlClass(TemplateWriter& out, ControlKind kind) {
  switch (kind) {
    case ControlKind::Static:
    case ControlKind::Icon:
      out.Ordinal(0x0082);
      return;
    case ControlKind::Edit:
      out.Ordinal(0x0081);
      return;
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo:
      out.Ordinal(0x0085);
      return;
    case ControlKind::Progress:
      // The progress bar has no ordinal and goes by name, so the common controls must be
      // registered before the dialog is created.
      out.Text("msctls_progress32");
      return;
    default:
      // Push buttons, check boxes, radio buttons and group boxes share the button class; KindStyle
      // alone tells them apart.
      out.Ordinal(0x0080);
  }
}

DWORD DialogWindowStyle(const DialogTemplate& dialog) {
  // Shown by the modal run, once the dialog has initialised it.
  DWORD style = DS_SETFONT;
  if (dialog.style & kDialogPopup) style |= WS_POPUP;
  if (dialog.style & kDialogModalFrame) style |= DS_MODALFRAME;
  if (dialog.style & kDialogCaption) style |= WS_CAPTION;
  if (dialog.style & kDialogSystemMenu) style |= WS_SYSMENU;
  return style;
}

}  // namespace

std::vector<unsigned short> DialogTemplateBytes(const DialogTemplate& dialog) {
  TemplateWriter out;
  // Version 1 and then 0xFFFF mark the extended template; the fields after them have a fixed order
  // and width.
  out.Word(1);
  out.Word(0xFFFF);
  out.Dword(0);  // help
  out.Dword((dialog.style & kDialogAppWindow) ? WS_EX_APPWINDOW : 0);
  out.Dword(DialogWindowStyle(dialog));
  // Must equal the number of items the loop below writes, as the system reads that many.
  out.Word(static_cast<unsigned>(dialog.controls.size()));
  out.Word(0);
  out.Word(0);
  out.Word(static_cast<unsigned>(dialog.width));
  out.Word(static_cast<unsigned>(dialog.height));
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(dialog.title);
  // These font fields are present because DialogWindowStyle sets DS_SETFONT; one may not go
  // without the other.
  out.Word(static_cast<unsigned>(dialog.fontPoints));
  out.Word(FW_NORMAL);
  // Two bytes in one word: italic in the low one, the character set in the high one.
  // DEFAULT_CHARSET is 1, giving 0x0100.
  out.Word(DEFAULT_CHARSET << 8);  // not italic
  out.Text(dialog.fontName);
  for (const ControlTemplate& control : dialog.controls) {
    // The title, font name and control texts vary in length, so the padding is worked out anew
    // before each item.
    out.Align();
    out.Dword(0);
    out.Dword(0);
    out.Dword(ControlStyle(control));
    out.Word(static_cast<unsigned>(control.rect.x));
    out.Word(static_cast<unsigned>(control.rect.y));
    out.Word(static_cast<unsigned>(control.rect.width));
    out.Word(static_cast<unsigned>(control.rect.height));
    out.Dword(static_cast<unsigned long>(control.id));
    ControlClass(out, control.kind);
    // An icon's title is the number of its icon resource, not text.
    if (control.kind == ControlKind::Icon)
      out.Ordinal(static_cast<unsigned>(control.icon));
    else
      out.Text(control.text);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace ui::win32
