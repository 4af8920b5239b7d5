// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Whether Qt will find somewhere to show a window: a platform named in
// QT_QPA_PLATFORM (offscreen included), or an X11 or Wayland display.
// Asked before a QApplication exists, since without a display Qt aborts.
bool QtDisplayAvailable();

}  // namespace ui
