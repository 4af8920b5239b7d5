// SPDX-License-Identifier: MIT
#include <windows.h>
#include <io.h>

#include "platform/os/terminal.h"

// A console, not the NUL device, which the C library's isatty also calls
// a terminal.
bool IsTerminal(std::FILE* stream) {
  const int descriptor = stream ? _fileno(stream) : -1;
  if (descriptor < 0) return false;
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &mode) != 0;
}
