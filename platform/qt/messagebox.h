// SPDX-License-Identifier: MIT
#pragma once
#include <QWidget>
#include <string>

namespace ui {

// A modal message box over `parent` with the icon and buttons of `type`;
// IDOK or IDCANCEL.
int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type);

}  // namespace ui
