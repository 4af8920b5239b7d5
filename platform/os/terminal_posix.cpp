// SPDX-License-Identifier: MIT
#include "platform/os/terminal.h"

#include <unistd.h>

// A null stream gets descriptor -1 and so counts as no terminal.
bool IsTerminal(std::FILE* stream) {
  const int descriptor = stream ? fileno(stream) : -1;
  return descriptor >= 0 && isatty(descriptor) == 1;
}
