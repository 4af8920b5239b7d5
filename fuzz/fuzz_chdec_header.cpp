// The channel decoder image header check over a file holding the input.
#include <cstdint>

#include "chdec/imageheader.h"
#include "platform/pause.h"
#include "tests/support/fakehost.h"
#include "tests/support/memoryfiles.h"

namespace {
class NoPause : public IPause {
 public:
  void Sleep(std::uint32_t) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoPause pause;
  FakeHost host(pause);
  MemoryFileSystem files;
  files.files["image.bin"].assign(data, data + size);
  std::unique_ptr<IFile> file = files.OpenRead("image.bin");
  const ChDecHeader header = ChDecHeaderCheck(host, *file);
  if (header.verdict == ChDecHeaderVerdict::Accepted &&
      (header.imageLength > 32768 || header.imageLength > size || header.imageLength % 2 == 0))
    __builtin_trap();
  if (header.verdict != ChDecHeaderVerdict::Accepted && host.messages.size() != 1) __builtin_trap();
  return 0;
}
