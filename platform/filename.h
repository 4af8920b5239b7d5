// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// `path` as a file dialog hands it on: with "." and `extension` added when
// its file name has no extension and `extension` is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
// The folder of a file's path, without the last separator ('/' or '\\'),
// which a root keeps ("/", "C:\\"); empty for a bare name.
std::string FolderOf(const std::string& path);
