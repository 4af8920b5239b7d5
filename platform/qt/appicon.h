// SPDX-License-Identifier: MIT
#pragma once
#include <QIcon>
#include <QPixmap>
#include <string>

namespace ui {

// The program's icon, drawn rather than loaded: a board with its chip.
QPixmap AppIconPixmap(int size);
// The sizes the desktops ask for, from the caption's to the largest tile.
constexpr int kAppIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
QIcon AppIcon();
// The same drawing as an SVG document, for the desktop's icon theme.
std::string AppIconSvg();

}  // namespace ui
