// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// The program's arguments as UTF-8 text. On Windows they come from the
// UTF-16 command line, since main()'s argv there is in the ANSI code page
// and loses every character outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);
