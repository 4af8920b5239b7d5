// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// What a file is, whatever name it goes by: a hard link, a symbolic link to
// it or to a folder of its path, "x" and "./x" all have one identity.
struct FileIdentity {
  bool exists = false;
  // Of a file that exists: its device and inode, or volume and file index.
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool folder = false;  // it exists and is a folder
  // Where it is: the real path of the file, or for one not there yet the
  // real path of its folder and its name. Names are parted by '/' and, where
  // the system ignores case, folded to one case; for comparing only.
  std::string place;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  return a.exists ? a.volume == b.volume && a.index == b.index : a.place == b.place;
}

// Whether `file` lies in `folder` or in a folder below it.
inline bool LiesWithin(const FileIdentity& file, const FileIdentity& folder) {
  const std::string& within = folder.place;
  if (within.empty() || file.place.size() <= within.size() || file.place.compare(0, within.size(), within) != 0)
    return false;
  return within.back() == '/' || file.place[within.size()] == '/';
}
