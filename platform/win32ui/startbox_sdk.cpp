// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/win32ui/system.h"
#include "platform/win32ui/text_sdk.h"

// The start box: a message box whose text keeps its lines and columns. The
// system's box wraps long lines in a proportional font, which breaks the
// option columns of the help; here the text is a read-only edit in a
// fixed-pitch font, as large as the text and the screen's work area allow,
// scrolled where it is larger.
namespace ui::win32 {
namespace {

constexpr int kTextId = 100;

struct StartBox {
  std::wstring text;  // CR LF line ends, as the edit takes them
  unsigned icon = MB_ICONINFORMATION;
  HFONT fixed = nullptr;
};

// Without the line end after the last line: the box would show an empty one.
std::wstring EditLines(const std::string& text) {
  std::wstring lines;
  for (wchar_t c : Wide(text.substr(0, text.find_last_not_of("\r\n") + 1))) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

// The dialog's own font and size in a fixed-pitch face; the system's fixed
// font where no such face can be had.
HFONT FixedFont(HWND dialog) {
  LOGFONTW like{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof like, &like);
  LOGFONTW wanted{};
  wanted.lfHeight = like.lfHeight;
  wanted.lfWeight = FW_NORMAL;
  wanted.lfCharSet = DEFAULT_CHARSET;
  wanted.lfQuality = like.lfQuality;
  wanted.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(wanted.lfFaceName, L"Consolas", LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&wanted);
  HDC dc = GetDC(dialog);
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  // The bit set means a variable pitch.
  if (font && !(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH)) return font;
  if (font) DeleteObject(font);
  return nullptr;
}

struct TextSize {
  int width = 0;
  int height = 0;
  int charWidth = 0;
};

TextSize Measure(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_NOPREFIX);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return {static_cast<int>(needed.right), std::max<int>(needed.bottom, metrics.tmHeight), metrics.tmAveCharWidth};
}

RECT DialogUnits(HWND dialog, int x, int y) {
  RECT units{0, 0, x, y};
  MapDialogRect(dialog, &units);
  return units;
}

// The edit's size for `text` with `inner` margins, within `room`, and the
// scroll bars it needs there.
struct EditSize {
  int width = 0;
  int height = 0;
  DWORD scroll = 0;
};

EditSize FitEdit(const TextSize& text, int inner, SIZE room) {
  // The edit keeps a pixel inside its edge, then its margins; a character
  // more leaves room for the caret after the longest line.
  const int edge = GetSystemMetrics(SM_CXEDGE);
  EditSize edit;
  edit.width = text.width + 2 * (edge + 1 + inner) + text.charWidth;
  edit.height = text.height + 2 * (edge + 1);
  if (edit.height > room.cy) {
    edit.scroll |= WS_VSCROLL;
    edit.width += GetSystemMetrics(SM_CXVSCROLL);
  }
  if (edit.width > room.cx) {
    edit.scroll |= WS_HSCROLL;
    edit.height += GetSystemMetrics(SM_CYHSCROLL);
    if (!(edit.scroll & WS_VSCROLL) && edit.height > room.cy) {
      edit.scroll |= WS_VSCROLL;
      edit.width += GetSystemMetrics(SM_CXVSCROLL);
    }
  }
  edit.width = std::min<int>(edit.width, room.cx);
  edit.height = std::min<int>(edit.height, room.cy);
  return edit;
}

HWND Child(HWND dialog, const wchar_t* windowClass, const wchar_t* text, DWORD style, RECT place, int id,
           DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, dialog,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// The icon at the top left, the text beside it, OK under the text at the
// right; the whole centred in the work area and inside it.
void Lay(HWND dialog, const StartBox& box) {
  const RECT margin = DialogUnits(dialog, 7, 7);
  const RECT button = DialogUnits(dialog, 50, 14);
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const HFONT font = box.fixed ? box.fixed : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  const TextSize text = Measure(dialog, font, box.text);
  const int inner = text.charWidth / 2;

  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  const SIZE frameSize{frame.right - frame.left, frame.bottom - frame.top};
  const SIZE room{area.right - area.left - frameSize.cx - iconSize - 3 * margin.right,
                  area.bottom - area.top - frameSize.cy - button.bottom - 3 * margin.bottom};
  const EditSize edit = FitEdit(text, inner, room);

  const int left = margin.right + iconSize + margin.right;
  const int width = left + std::max<int>(edit.width, button.right) + margin.right;
  const int buttonTop = margin.bottom + edit.height + margin.bottom;
  const int height = std::max<int>(buttonTop + button.bottom, margin.bottom + iconSize) + margin.bottom;

  HWND icon = Child(dialog, L"STATIC", nullptr, SS_ICON,
                    {margin.right, margin.bottom, margin.right + iconSize, margin.bottom + iconSize}, -1);
  // An ordinal, the same in either character set.
  const auto systemIcon = reinterpret_cast<LPCWSTR>(box.icon == MB_ICONERROR ? IDI_ERROR : IDI_INFORMATION);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, systemIcon)), 0);
  HWND shown = Child(dialog, L"EDIT", box.text.c_str(),
                     WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | edit.scroll,
                     {left, margin.bottom, left + edit.width, margin.bottom + edit.height}, kTextId, WS_EX_CLIENTEDGE);
  SendMessageW(shown, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(shown, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(inner, inner));
  HWND ok =
      Child(dialog, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON,
            {width - margin.right - button.right, buttonTop, width - margin.right, buttonTop + button.bottom}, IDOK);
  SendMessageW(ok, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);

  const SIZE outer{width + frameSize.cx, height + frameSize.cy};
  SetWindowPos(dialog, nullptr, area.left + std::max<LONG>(0, area.right - area.left - outer.cx) / 2,
               area.top + std::max<LONG>(0, area.bottom - area.top - outer.cy) / 2, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(ok);
}

INT_PTR CALLBACK StartBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* box = reinterpret_cast<StartBox*>(lParam);
      box->fixed = FixedFont(dialog);
      Lay(dialog, *box);
      MessageBeep(box->icon);
      return FALSE;  // the focus is on OK
    }
    case WM_COMMAND:
      // OK, Enter, Escape and the close box.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // A read-only edit is grey by default; this one is the page of text.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kTextId) return FALSE;
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    default:
      return FALSE;
  }
}

}  // namespace

void ShowStartBox(const std::string& caption, const std::string& text, unsigned icon) {
  DialogTemplate shell;
  shell.title = caption;
  shell.fontName = "MS Shell Dlg";
  shell.fontPoints = 8;
  shell.style = kDialogPopup | kDialogModalFrame | kDialogCaption | kDialogSystemMenu;
  const std::vector<unsigned short> bytes = DialogTemplateBytes(shell);
  StartBox box;
  box.text = EditLines(text);
  box.icon = icon;
  const INT_PTR shown =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                              StartBoxProc, reinterpret_cast<LPARAM>(&box));
  if (box.fixed) DeleteObject(box.fixed);
  // Said the system's way where our box cannot be made.
  if (shown <= 0) MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | icon);
}

}  // namespace ui::win32
