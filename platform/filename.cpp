#include "platform/filename.h"

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  const bool hasOne = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return hasOne || extension.empty() ? path : path + "." + extension;
}
