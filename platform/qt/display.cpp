// SPDX-License-Identifier: MIT
#include "platform/qt/display.h"

#include <cstdlib>

namespace {

// Judges from the environment whether a window can be shown; a variable that is set but empty
// counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

namespace ui {

bool QtDisplayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
#endif
}

}  // namespace ui
