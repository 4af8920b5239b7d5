// SPDX-License-Identifier: MIT
#include "tests/support/childprocess.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/tempfolder.h"

namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& output) {
  // The shell sends the output to a file and the error stream into the pipe,
  // so that neither stream can fill up while the other is read.
  const TempFolder scratch("quillon-child");
  const std::string outFile = scratch.Path("stdout.txt");
  std::string command = Quote(program);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " 2>&1 " + (output.empty() ? ">" + Quote(outFile) : output) + " </dev/null";
  ChildResult result;
  // Left ignored by whoever started the tests, SIGCHLD would have the
  // system reap the child before pclose could take its status.
  ::signal(SIGCHLD, SIG_DFL);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return result;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.err.append(buffer, n);
  const int wait = pclose(pipe);
  result.status = wait != -1 && WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  std::ifstream out(outFile, std::ios::binary);
  result.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
  return result;
}
