// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

class IFileSystem;

// What an image file is and what programming would do with it on each
// chip class and on the channel decoder, judged by the same rules that
// programming applies, without a board.
struct ImageReport {
  std::string refusal;  // the file could not be had: why, and nothing else
  // Under the refusal: the file's name and the reason, where the file tells.
  std::string fault;
  // Some target would take the file (for class 0 without a boot script:
  // given a chip that holds one).
  bool accepted = false;
  std::vector<std::string> lines;
};

ImageReport InspectImageFile(IFileSystem& files, const std::string& path);
