// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// The program's arguments as UTF-8 text. On Windows they come from the
// UTF-16 command line, since main()'s argv there is in the ANSI code page
// and loses every character outside it. An argument that is no UTF-16 text
// (a lone surrogate) would name another file once converted: *error, when
// empty, then says which, for the caller to refuse the run.
std::vector<std::string> ProgramArguments(int argc, char** argv, std::string* error);

#ifdef _WIN32
// `commandLine` split as the system splits it; *error as above.
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine, std::string* error);
#endif
