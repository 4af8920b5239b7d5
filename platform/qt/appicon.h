#pragma once
#include <QIcon>
#include <QPixmap>
#include <string>

namespace ui {

// The program's icon, drawn rather than loaded: a board with its chip.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();
// The same drawing as an SVG document, for the desktop's icon theme.
std::string AppIconSvg();

}  // namespace ui
