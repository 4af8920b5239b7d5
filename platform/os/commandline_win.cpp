// SPDX-License-Identifier: MIT
#include <windows.h>
#include <shellapi.h>

#include "platform/os/commandline.h"
#include "platform/os/winpath.h"

// Splits a UTF-16 command line into UTF-8 arguments. ProgramArguments passes in the process's own
// and falls back to argv when no argument comes back.
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine, std::string* error) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(commandLine, &count);
  if (!wide) return {};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    args.push_back(NarrowPath(wide[i]));
    // Only measures: the strict flag makes it return 0 for a lone surrogate.
    const int strict = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (strict == 0 && error->empty())
      *error = args.back() + ": holds a lone UTF-16 surrogate (shown as \xEF\xBF\xBD), which cannot be taken as typed";
  }
  // The array and its strings are one block, freed once.
  LocalFree(wide);
  return args;
}

std::vector<std::string> ProgramArguments(int argc, char** argv, std::string* error) {
  std::vector<std::string> args = SplitCommandLine(GetCommandLineW(), error);
  return args.empty() ? std::vector<std::string>(argv, argv + argc) : args;
}
