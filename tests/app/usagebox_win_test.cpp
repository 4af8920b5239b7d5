// SPDX-License-Identifier: MIT
// quillonw.exe has no console to read: a usage error comes up in a box as
// well, and its help and version come up in a box.
#include <windows.h>

#include <gtest/gtest.h>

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
// exit status once the box is closed.
struct Boxed {
  std::string caption;
  std::string text;
  DWORD status = STILL_ACTIVE;
};

Boxed RunToBox(const std::wstring& arguments) {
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
  if (search.box) {
    wchar_t caption[64] = {};
    GetWindowTextW(search.box, caption, 64);
    boxed.caption = Narrow(caption);
    wchar_t text[4096] = {};
    GetDlgItemTextW(search.box, 0xFFFF, text, 4096);  // the message box's text
    boxed.text = Narrow(text);
    PostMessageW(search.box, WM_COMMAND, IDOK, 0);
  }
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(started.hProcess, &boxed.status);
  if (boxed.status == STILL_ACTIVE) TerminateProcess(started.hProcess, 1);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return boxed;
}

// A usage error ends with status 2; the help and the version, which a
// console program prints, are answers: status 0.
TEST(WindowProgramOnWindows, UsageErrorsHelpAndVersionComeUpInABox) {
  struct Row {
    const wchar_t* arguments;
    std::string begins;    // the box's text
    std::string contains;  // further down
    DWORD status;
    bool whole = false;  // the text is `begins` alone
  };
  const Row rows[] = {
      {L"--backend ks", "quillonw: --backend takes its value in the same token: --backend=", "usage: quillonw ", 2},
      {L"--help", "usage: quillonw ", "--help, --version  this text; the version", 0},
      {L"--version", kVersionText, kVersionText, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.arguments));
    const Boxed boxed = RunToBox(row.arguments);
    EXPECT_EQ(boxed.caption, "quillonw");
    EXPECT_EQ(boxed.text.rfind(row.begins, 0), 0u) << boxed.text;
    EXPECT_NE(boxed.text.find(row.contains), std::string::npos) << boxed.text;
    EXPECT_EQ(boxed.status, row.status);
    if (row.whole) {
      EXPECT_EQ(boxed.text, row.begins);
    }
  }
}

}  // namespace
