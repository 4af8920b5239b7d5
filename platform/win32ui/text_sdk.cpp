// SPDX-License-Identifier: MIT
#include "platform/win32ui/text_sdk.h"

#include <windows.h>

namespace ui::win32 {

// Converts between UTF-8 and the system's UTF-16, each way in two calls: one measures, one fills.
// Lengths are passed explicitly, so embedded NULs survive and no terminator is counted.
std::wstring Wide(const std::string& utf8) {
  // The system call rejects a length of 0.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(const wchar_t* wide, int length) {
  // A length of -1 gives empty text, not a search for the NUL.
  if (length <= 0) return std::string();
  std::string utf8(
      static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::string Utf8(const std::wstring& wide) { return Utf8(wide.data(), static_cast<int>(wide.size())); }

}  // namespace ui::win32
