// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/os/winpath.h"

namespace {

// The common faults in the words the C library gives them, so that a line
// reads the same on every system; the others in the system's own words.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      // 0 stands for no C library equivalent and sends WinReason to the system's own text.
      return 0;
  }
}

}  // namespace

std::wstring WidePath(const std::string& path) {
  // The conversion call treats a length of 0 as an error, so an empty path is answered before it.
  if (path.empty()) return std::wstring();
  // The first call only measures and the second fills. The length is given explicitly, so no
  // terminator is counted and the string is exactly n units long.
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
  return wide;
}

std::string NarrowPath(const std::wstring& path) {
  if (path.empty()) return std::string();
  // Measured and filled as in WidePath, here in UTF-8 bytes.
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

std::string WinReason(const std::string& path, unsigned long error) {
  // ERROR_FILE_NOT_FOUND for "a.txt" ends here, as "a.txt: " and the C library's text for ENOENT.
  if (const int number = ErrnoOf(error)) return path + ": " + std::strerror(number);
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // n is 0 when the system has no text for the code; the number itself then has to tell the fault.
  std::wstring message = n ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
  // The system allocated this buffer for the caller, who must free it with LocalFree; message has
  // its own copy by now.
  if (text) LocalFree(text);
  // One line, as the other error lines are.
  while (!message.empty() &&
         (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.' || message.back() == L' ')) {
    // The full stop goes as well, so that the text ends as the C library's texts do.
    message.pop_back();
  }
  return path + ": " + NarrowPath(message);
}
