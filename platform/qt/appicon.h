#pragma once
#include <QIcon>
#include <QPixmap>

namespace ui {

// The program's icon, drawn rather than loaded: a board with its chip.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

}  // namespace ui
