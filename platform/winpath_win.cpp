/*
 * Converts paths between UTF-8 and the UTF-16 that Windows calls take, and words a Windows error
 * code as one line that starts with the path. Both conversions measure first and then fill a
 * string of exactly that size.
 */
#include <windows.h>

#include "platform/winpath.h"

std::wstring WidePath(const std::string& path) {
  // The conversion call treats a length of 0 as an error, so empty input is answered here.
  if (path.empty()) return std::wstring();
  // The explicit length keeps a terminating null out of the count: the two bytes of "é" give n =
  // 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
  return wide;
}

std::string NarrowPath(const std::wstring& path) {
  if (path.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

std::string WinReason(const std::string& path, unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A code the system has no text for still gets a message, such as "Windows error 12345".
  std::wstring message = n ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
  if (text) LocalFree(text);
  // One line, as the other error lines are.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L'.' ||
                              message.back() == L' ')) {
    message.pop_back();
  }
  return path + ": " + NarrowPath(message);
}
