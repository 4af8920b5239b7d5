#pragma once
#include <string>

// `path` as a file dialog hands it on: with "." and `extension` added when
// its file name has no extension and `extension` is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
