// SPDX-License-Identifier: MIT
#include <windows.h>
#include <shellapi.h>

#include "platform/os/commandline.h"
#include "platform/os/winpath.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(NarrowPath(wide[i]));
  LocalFree(wide);
  return args;
}
