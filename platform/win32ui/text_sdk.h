// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// UTF-8 on our side, UTF-16 on the system's.
namespace ui::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, int length);
std::string Utf8(const std::wstring& wide);

}  // namespace ui::win32
