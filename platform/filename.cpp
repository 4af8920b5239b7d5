// SPDX-License-Identifier: MIT
#include "platform/filename.h"

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot counts only behind the last slash: "a.b/c" with "txt" becomes "a.b/c.txt".
  const bool hasOne = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasOne || extension.empty() ? path : path + "." + extension;
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) return std::string();
  // A separator at index 2 after a colon ends a drive: "C:/x" gives "C:/", while "/a/b" gives
  // "/a".
  const bool root = separator == 0 || (separator == 2 && path[1] == ':');
  return path.substr(0, root ? separator + 1 : separator);
}
