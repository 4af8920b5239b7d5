// SPDX-License-Identifier: MIT
#include "platform/file.h"

// A read may give fewer bytes than asked for, so it goes on until count is reached: for 10 bytes,
// reads of 4, 4 and 0 fail after 8.
bool ReadExactly(IFile& file, std::uint8_t* buffer, std::uint32_t count, std::string* fault) {
  std::uint32_t done = 0;
  while (done < count) {
    const std::int64_t n = file.Read(buffer + done, count - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
      continue;
    }
    *fault = n < 0 ? file.LastFault()
                   : file.Path() + ": the file ended after " + std::to_string(done) + " of " + std::to_string(count) +
                         " bytes";
    return false;
  }
  return true;
}
