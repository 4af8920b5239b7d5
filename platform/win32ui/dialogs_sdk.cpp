// SPDX-License-Identifier: MIT
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win32ui/system.h"
#include "platform/win32ui/text_sdk.h"

namespace ui::win32 {
namespace {

// Shows the system's message box and file dialog over the dialog's window, turning UTF-8 requests
// into the wide strings and flags the system takes. FileDialog prepares its filter, extension,
// folder and proposed name as locals, runs the open or save dialog on them, then reads the outcome
// from one shared buffer. Its path argument has two uses: the chosen path on Ok, a readable fault
// from CommonDialogFault on Failed. On Cancelled it is left as it was.
UINT IconStyle(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return MB_ICONERROR;
    case BoxIcon::Question:
      return MB_ICONQUESTION;
    case BoxIcon::Warning:
      return MB_ICONEXCLAMATION;
    case BoxIcon::Information:
      return MB_ICONINFORMATION;
    case BoxIcon::None:
      break;
  }
  return 0;
}

// "Description|*.ext||" as the system takes it: parts ended by NULs, the
// list by one more.
std::wstring SystemFilter(const std::string& filter) {
  std::wstring parts = Wide(filter);
  // "Bin|*.bin||" becomes Bin, NUL, *.bin, NUL, NUL. The NUL added next, with the string's own
  // terminator, ends the list properly even when the filter lacks its closing bars.
  std::replace(parts.begin(), parts.end(), L'|', L'\0');
  parts.push_back(L'\0');
  return parts;
}

// The file dialog's failure as the system names it.
std::string CommonDialogFault(DWORD code) {
  struct Named {
    DWORD code;
    const char* name;
  };
  static const Named kNames[] = {
      {CDERR_DIALOGFAILURE, "CDERR_DIALOGFAILURE"},     {CDERR_STRUCTSIZE, "CDERR_STRUCTSIZE"},
      {CDERR_INITIALIZATION, "CDERR_INITIALIZATION"},   {CDERR_NOTEMPLATE, "CDERR_NOTEMPLATE"},
      {CDERR_NOHINSTANCE, "CDERR_NOHINSTANCE"},         {CDERR_LOADSTRFAILURE, "CDERR_LOADSTRFAILURE"},
      {CDERR_FINDRESFAILURE, "CDERR_FINDRESFAILURE"},   {CDERR_LOADRESFAILURE, "CDERR_LOADRESFAILURE"},
      {CDERR_LOCKRESFAILURE, "CDERR_LOCKRESFAILURE"},   {CDERR_MEMALLOCFAILURE, "CDERR_MEMALLOCFAILURE"},
      {CDERR_MEMLOCKFAILURE, "CDERR_MEMLOCKFAILURE"},   {CDERR_NOHOOK, "CDERR_NOHOOK"},
      {CDERR_REGISTERMSGFAIL, "CDERR_REGISTERMSGFAIL"}, {FNERR_SUBCLASSFAILURE, "FNERR_SUBCLASSFAILURE"},
      {FNERR_INVALIDFILENAME, "FNERR_INVALIDFILENAME"}, {FNERR_BUFFERTOOSMALL, "FNERR_BUFFERTOOSMALL"},
  };
  char text[96];
  std::snprintf(text, sizeof text, "the system's file dialog failed: CommDlgExtendedError 0x%04lX",
                static_cast<unsigned long>(code));
  std::string fault = text;
  // A code in the table gets its name added, as in "0x3003 (FNERR_BUFFERTOOSMALL)"; another stays
  // a bare number.
  for (const Named& named : kNames)
    if (named.code == code) fault += std::string(" (") + named.name + ")";
  return fault;
}

}  // namespace

bool SystemDialog::ShowMessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                                  BoxIcon icon) {
  const UINT style = (buttons == BoxButtons::OkCancel ? MB_OKCANCEL : MB_OK) | IconStyle(icon);
  // With OK alone, Escape and the close box also return IDOK, so false then means the box could
  // not be shown. With OkCancel false is also the user's Cancel.
  return MessageBoxW(static_cast<HWND>(m_window), Wide(text).c_str(), Wide(caption).c_str(), style) == IDOK;
}

FileChoice SystemDialog::FileDialog(const FileRequest& wanted, std::string* path) {
  const std::wstring filters = SystemFilter(wanted.filter);
  std::wstring extension = Wide(wanted.defaultExtension);
  // The system puts in the dot itself: ".bin" has to be passed as "bin".
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
  const std::wstring folder = Wide(wanted.folder);
  // Room for the long paths the system allows; the proposed name first.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring proposed = Wide(wanted.fileName);
  // At most 32767 characters are copied, which leaves the last element as the terminating NUL.
  std::copy(proposed.begin(),
            proposed.begin() + static_cast<std::ptrdiff_t>(std::min(proposed.size(), file.size() - 1)), file.begin());
  // The request holds bare pointers into the strings and the buffer above, so these must stay
  // alive and unchanged until the dialog returns.
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = static_cast<HWND>(m_window);
  request.lpstrFilter = wanted.filter.empty() ? nullptr : filters.c_str();
  request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // No question before a file is replaced, and an open needs no existing file.
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  const BOOL chosen = wanted.open ? GetOpenFileNameW(&request) : GetSaveFileNameW(&request);
  if (!chosen) {
    // FALSE stands for both a cancel and a failure; only the extended code tells them apart, and 0
    // means the user closed the dialog. Read it before another common dialog call replaces it.
    const DWORD code = CommDlgExtendedError();
    if (code == 0) return FileChoice::Cancelled;
    if (path) *path = CommonDialogFault(code);
    return FileChoice::Failed;
  }
  // Built from the pointer, the string stops at the first NUL instead of taking all 32768
  // elements.
  if (path) *path = Utf8(std::wstring(file.data()));
  return FileChoice::Ok;
}

}  // namespace ui::win32
