// SPDX-License-Identifier: MIT
#include "platform/os/exec.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

// Locates files relative to the running executable through the /proc/self/exe link, and replaces
// the process image with execv, whose return at all means failure.
std::string BesideThisProgram(const std::string& relative) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return relative;
  return (self.parent_path() / relative).lexically_normal().string();
}

std::string ReplaceProcess(const std::string& path, char* const* argv) {
  ::execv(path.c_str(), argv);
  return std::strerror(errno);
}
