// SPDX-License-Identifier: MIT
// quillonw.exe has no console to read: a usage error comes up in a box as
// well, and its help and version come up in a box.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "workflows/version.h"

namespace {

struct BoxSearch {
  DWORD process = 0;
  HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
  BoxSearch& search = *reinterpret_cast<BoxSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process != search.process || !IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0) return TRUE;
  search.box = window;
  return FALSE;
}

std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// What quillonw.exe shows in its box, started with `arguments`, and its
// exit status once the box is closed by `close`.
struct Boxed {
  std::string caption;
  std::string text;       // line ends as given
  bool whole = false;     // every line shown from its start to its end, unscrolled, unwrapped
  bool onScreen = false;  // the box and its OK inside the work area
  DWORD status = STILL_ACTIVE;
};

enum class Close { Ok, Enter, Escape };

// Sent, not GetWindowText, which reads no control of another process.
std::string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  std::string lines;
  for (char c : Narrow(text.c_str()))
    if (c != '\r') lines += c;
  return lines;
}

// The text's `lines` each on a row of its own, unwrapped; each line's end
// is the character nearest the right edge of the text on its row, and the
// last row ends inside the edit.
bool ShowsWhole(HWND edit, int lines) {
  RECT client{};
  GetClientRect(edit, &client);
  if (SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0) != 0) return false;
  if (SendMessageW(edit, EM_GETLINECOUNT, 0, 0) != lines) return false;
  int lineHeight = 0;
  for (int line = 0; line < lines; ++line) {
    const LRESULT start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const LRESULT length = SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
    const int y = static_cast<short>(HIWORD(at));
    if (line == 1) lineHeight = y - static_cast<short>(HIWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
    if (static_cast<short>(LOWORD(at)) < 0 || y < 0) return false;
    if (line == lines - 1 && y + lineHeight > client.bottom) return false;
    if (length == 0) continue;
    const LRESULT right = SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(client.right - 1, y + 1));
    if (LOWORD(right) != start + length) return false;
  }
  return lines > 1;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Boxed RunToBox(const std::wstring& arguments, Close close) {
  Boxed boxed;
  const std::wstring program = (std::filesystem::path(QUILLON_BINARY).parent_path() / "quillonw.exe").wstring();
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  EXPECT_TRUE(
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  if (!started.hProcess) return boxed;
  // Idle for input is no promise that the box is shown yet (Wine answers
  // before it is on a loaded machine): look again while the program runs,
  // for a minute at most.
  EXPECT_EQ(WaitForInputIdle(started.hProcess, 60000), 0u);
  BoxSearch search;
  search.process = started.dwProcessId;
  for (int look = 0; look < 600 && !search.box; ++look) {
    EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
    if (!search.box && WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) break;
  }
  EXPECT_NE(search.box, nullptr) << "no box";
  HWND edit = search.box ? FindWindowExW(search.box, nullptr, L"Edit", nullptr) : nullptr;
  HWND ok = search.box ? GetDlgItem(search.box, IDOK) : nullptr;
  EXPECT_NE(edit, nullptr) << "no text";
  EXPECT_NE(ok, nullptr) << "no OK";
  if (edit && ok) {
    boxed.caption = WindowText(search.box);
    boxed.text = WindowText(edit);
    boxed.whole = ShowsWhole(edit, static_cast<int>(std::count(boxed.text.begin(), boxed.text.end(), '\n')) + 1);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT box{};
    RECT button{};
    GetWindowRect(search.box, &box);
    GetWindowRect(ok, &button);
    boxed.onScreen = Inside(box, area) && Inside(button, box) && IsWindowVisible(ok);
    // Keys go to the text, as when the user has clicked into it.
    if (close == Close::Ok) PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    if (close == Close::Enter) PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    if (close == Close::Escape) PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(started.hProcess, &boxed.status);
  if (boxed.status == STILL_ACTIVE) TerminateProcess(started.hProcess, 1);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return boxed;
}

// A usage error ends with status 2; the help and the version, which a
// console program prints, are answers: status 0. The help's columns hold:
// each line whole on a row of its own.
TEST(WindowProgramOnWindows, UsageErrorsHelpAndVersionComeUpInABox) {
  struct Row {
    const wchar_t* arguments;
    Close close;
    std::string begins;    // the box's text
    std::string contains;  // further down
    DWORD status;
    bool whole = false;  // the text is `begins` alone
  };
  const Row rows[] = {
      {L"--backend ks", Close::Escape,
       "quillonw: --backend takes its value in the same token: --backend=", "\n\nusage: quillonw ", 2},
      {L"--help", Close::Enter, "usage: quillonw ", "\n  --help, --version  this text; the version", 0},
      {L"--version", Close::Ok, kVersionText, kVersionText, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.arguments));
    const Boxed boxed = RunToBox(row.arguments, row.close);
    EXPECT_EQ(boxed.caption, "quillonw");
    EXPECT_EQ(boxed.text.rfind(row.begins, 0), 0u) << boxed.text;
    EXPECT_NE(boxed.text.find(row.contains), std::string::npos) << boxed.text;
    EXPECT_EQ(boxed.status, row.status);
    if (row.whole) {
      EXPECT_EQ(boxed.text, row.begins);
    } else {
      EXPECT_TRUE(boxed.whole) << boxed.text;
    }
    EXPECT_TRUE(boxed.onScreen);
  }
}

// A text larger than the screen scrolls inside a box that stays on it.
TEST(WindowProgramOnWindows, AStartBoxLargerThanTheScreenStaysOnIt) {
  std::wstring value;
  for (int line = 0; line < 100; ++line) value += L"\n" + std::wstring(200, static_cast<wchar_t>(L'a' + line % 26));
  const Boxed boxed = RunToBox(L"\"--backend=" + value + L"\"", Close::Ok);
  EXPECT_EQ(boxed.status, 2u);
  EXPECT_NE(boxed.text.find(Narrow(value.c_str())), std::string::npos);
  EXPECT_FALSE(boxed.whole);
  EXPECT_TRUE(boxed.onScreen);
}

}  // namespace
