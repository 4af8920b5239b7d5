// SPDX-License-Identifier: MIT
#include <windows.h>

#include <vector>

#include "platform/win32ui/text_sdk.h"
#include "platform/win32ui/usersettings.h"

namespace ui {
namespace {

constexpr wchar_t kKey[] = L"Software\\Quillon";

}  // namespace

std::string Win32UserSettings::Value(const std::string& key) {
  const std::wstring name = win32::Wide(key);
  DWORD bytes = 0;
  // The first call only asks for the size in bytes. A missing value, or one that is not a string,
  // fails here and reads as empty.
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return std::string();
  // One element to spare: 8 bytes reported give 8 / 2 + 1 = 5 elements, so 10 bytes are offered
  // below.
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  // Fails if the value was removed or outgrew the buffer since the first call.
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return std::string();
  return win32::Utf8(std::wstring(text.data()));
}

// A value that cannot be kept is only not remembered.
void Win32UserSettings::SetValue(const std::string& key, const std::string& value) {
  const std::wstring text = win32::Wide(value);
  // The size is in bytes and counts the terminating null: "abc" takes 8.
  RegSetKeyValueW(HKEY_CURRENT_USER, kKey, win32::Wide(key).c_str(), REG_SZ, text.c_str(),
                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace ui
