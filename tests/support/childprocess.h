// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// What a run of another program gave.
struct ChildResult {
  int status = -1;  // its exit status; -1 when it did not start or did not exit by itself
  std::string out;
  std::string err;  // read through a pipe, so never a terminal
};

// Runs `program` with `args`, with nothing on its standard input, and
// collects both of its output streams. Each platform supplies its own.
// `output`, when given, is the shell's redirection of standard output in
// place of the collecting file (">&-", ">/dev/full"); `out` is then empty.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& output = "");
