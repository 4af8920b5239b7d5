// SPDX-License-Identifier: MIT
#include "platform/os/commandline.h"

// Copies argv unconverted, so *error is never set here.
std::vector<std::string> ProgramArguments(int argc, char** argv, std::string* /*error*/) {
  return std::vector<std::string>(argv, argv + argc);
}
