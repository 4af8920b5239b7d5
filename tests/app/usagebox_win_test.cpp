// SPDX-License-Identifier: MIT
// quillonw.exe has no console to read: a usage error comes up in a box as
// well, and the program ends with status 2 once the box is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST(WindowProgramOnWindows, AUsageErrorComesUpInABox) {
  const std::wstring program = (std::filesystem::path(QUILLON_BINARY).parent_path() / "quillonw.exe").wstring();
  std::wstring command = L"\"" + program + L"\" --backend ks";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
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
  ASSERT_NE(search.box, nullptr) << "no box";
  wchar_t caption[64] = {};
  GetWindowTextW(search.box, caption, 64);
  EXPECT_EQ(Narrow(caption), "quillonw");
  wchar_t text[1024] = {};
  GetDlgItemTextW(search.box, 0xFFFF, text, 1024);  // the message box's text
  const std::string said = Narrow(text);
  EXPECT_EQ(said.rfind("quillonw: --backend takes its value in the same token: --backend=", 0), 0u) << said;
  EXPECT_NE(said.find("usage: quillonw "), std::string::npos) << said;
  PostMessageW(search.box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  EXPECT_EQ(status, 2u);
  if (status == STILL_ACTIVE) TerminateProcess(started.hProcess, 1);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

}  // namespace
