// SPDX-License-Identifier: MIT
#include "app/imagename.h"

#include <cctype>

namespace {

// Letters, digits, '.' and '-' stay; every run of anything else is one '-'.
std::string FileNamePart(const std::string& text) {
  std::string part;
  // Unsigned, because isalnum is undefined for negative char values.
  for (unsigned char c : text) {
    const bool kept = std::isalnum(c) || c == '.' || c == '-';
    if (kept)
      part += static_cast<char>(c);
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && (part.back() == '-' || part.back() == '.')) part.pop_back();
  // "Dravin Capture (5231)" gives "Dravin-Capture-5231": the space and bracket make one '-', and
  // the trailing one is dropped. A name with nothing left becomes "board".
  return part.empty() ? "board" : part;
}

}  // namespace

std::string ProposedImageName(const std::string& boardName, int deviceIndex, std::time_t when) {
  // Ten characters and the terminator fit; the day stays empty if localtime fails.
  char day[16] = "";
  if (const std::tm* local = std::localtime(&when)) std::strftime(day, sizeof day, "%Y-%m-%d", local);
  return FileNamePart(boardName) + "_" + std::to_string(deviceIndex) + "_" + day + ".bin";
}
