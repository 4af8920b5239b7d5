// SPDX-License-Identifier: MIT
// The channel decoder image header check over a file holding the input.
#include <cstdint>

#include "chdec/imageheader.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/memoryfiles.h"

// Gives the header check an in-memory file of arbitrary bytes and traps when its verdict, pages or
// messages disagree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeFeedback feedback;
  MemoryFileSystem files;
  files.files["image.bin"].assign(data, data + size);
  std::unique_ptr<IFile> file = files.OpenRead("image.bin");
  const ChDecImage image = ChDecImageCheck(feedback, *file);
  const ChDecHeader& header = image.header;
  // An accepted length is odd and within both 32768 and the input; the pages round it up to whole
  // 64-byte units, so 65 needs 128.
  if (header.verdict == ChDecHeaderVerdict::Accepted &&
      (header.imageLength > 32768 || header.imageLength > size || header.imageLength % 2 == 0 ||
       image.pages.size() != (header.imageLength + 63) / 64 * 64))
    __builtin_trap();
  // A refusal must show exactly one message.
  if (header.verdict != ChDecHeaderVerdict::Accepted && feedback.messages.size() != 1) __builtin_trap();
  return 0;
}
