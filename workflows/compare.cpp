#include "workflows/compare.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/host.h"
#include "platform/file.h"
#include "workflows/boardimage.h"

namespace {

Outcome Ended(IOperationHost& host, bool equal, const char* equalText, const char* differText) {
  host.SetStatusText(equal ? equalText : differText);
  return equal ? Outcome::Succeeded : Outcome::Failed;
}

Outcome Unread(IOperationHost& host, const char* text) {
  host.SetProgressPos(0);
  host.SetStatusText(text);
  return Outcome::Failed;
}

// The pages programming would write: the file's bytes, 0xFF past its end.
bool ExpectedPages(IFile& file, std::uint32_t count, std::vector<std::uint8_t>* pages) {
  pages->assign((count + kDspPageSize - 1) / kDspPageSize * kDspPageSize, 0xFF);
  if (!file.Seek(0)) return false;
  std::uint32_t done = 0;
  while (done < pages->size()) {
    const std::int64_t n = file.Read(pages->data() + done, static_cast<std::uint32_t>(pages->size() - done));
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

Outcome CompareChannelDecoder(IOperationHost& host, IFile& file) {
  const ChDecHeader header = ChDecHeaderCheck(host, file);
  if (header.verdict != ChDecHeaderVerdict::Accepted) return Outcome::Failed;
  std::vector<std::uint8_t> expected;
  if (!ExpectedPages(file, header.imageLength, &expected)) {
    host.ShowError("File can't be read");
    return Outcome::Failed;
  }
  host.SetProgressRange(0, static_cast<int>(expected.size()));
  host.SetProgressPos(0);
  host.SetStatusText("Comparing the DSP-EEPROM with the file...");
  std::vector<std::uint8_t> found;
  if (!ReadDspEeprom(host, &found, static_cast<std::uint32_t>(expected.size())))
    return Unread(host, "Reading out DSP EEPROM content failed!!!");
  return Ended(host, SameBytes(host, expected.data(), found.data(), static_cast<std::uint32_t>(expected.size()), 0),
               "DSP EEPROM content equals the file", "DSP EEPROM content differs from the file!");
}

Outcome CompareBoard(IOperationHost& host, IFile& file) {
  BoardImagePlan plan;
  const Outcome planned = PlanBoardImage(host, file, &plan);
  if (planned != Outcome::Succeeded) return planned;
  // The class-0 question is about writing; a comparison takes the placement as it is.
  host.SetProgressRange(0, static_cast<int>(plan.length - plan.first));
  host.SetStatusText("Comparing the Board-EEPROM with the file...");
  const ReadBack result = CompareBoardImage(host, plan);
  if (result == ReadBack::ReadFailed) return Unread(host, "Reading Board-EEPROM failed!!!");
  return Ended(host, result == ReadBack::Equal, "Board-EEPROM content equals the file",
               "Board-EEPROM content differs from the file!");
}

}  // namespace

Outcome CompareEepromWithFile(IOperationHost& host, const std::string& path) {
  std::unique_ptr<IFile> file = host.Files().OpenRead(path);
  if (!file) {
    host.ShowError("File can't be opened");
    return Outcome::Failed;
  }
  if (host.EepromKind() != 0) return CompareChannelDecoder(host, *file);
  return CompareBoard(host, *file);
}
