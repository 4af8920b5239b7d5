#include "chdec/imageheader.h"

#include <array>

#include "chdec/dspeeprom.h"
#include "driver/feedback.h"
#include "platform/bytes.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"

namespace {

constexpr std::uint8_t kMarker[2] = {0x41, 0x80};
constexpr std::uint32_t kFirstBlockOffset = 7;

// Reads exactly `count` bytes: 1 when they were there, 0 at an early end of
// the file, -1 on a read error.
int ReadExactly(IFile& file, std::uint8_t* buffer, std::uint32_t count) {
  std::uint32_t done = 0;
  while (done < count) {
    const std::int64_t n = file.Read(buffer + done, count - done);
    if (n < 0) return -1;
    if (n == 0) return 0;
    done += static_cast<std::uint32_t>(n);
  }
  return 1;
}

ChDecHeader Judged(ChDecHeader* header, ChDecHeaderVerdict verdict) {
  header->verdict = verdict;
  return *header;
}

}  // namespace

ChDecRefusal ChDecHeaderRefusal(ChDecHeaderVerdict verdict) {
  switch (verdict) {
    case ChDecHeaderVerdict::BadBytes: return {"The file format is not valid", "Bad bytes", ui::MB_OK};
    case ChDecHeaderVerdict::BadLength: return {"The file format is not valid", "Bad length", ui::MB_OK};
    case ChDecHeaderVerdict::Accepted:
    case ChDecHeaderVerdict::Unreadable: break;
  }
  return {"File can't be read", nullptr, ui::MB_ICONERROR};
}

ChDecHeader ReadChDecHeader(IFile& file) {
  ChDecHeader header;
  const std::int64_t fileLength = file.Length();
  if (fileLength < 0 || !file.Seek(0)) return Judged(&header, ChDecHeaderVerdict::Unreadable);

  std::array<std::uint8_t, kFirstBlockOffset> head{};
  switch (ReadExactly(file, head.data(), static_cast<std::uint32_t>(head.size()))) {
    case -1:
      return Judged(&header, ChDecHeaderVerdict::Unreadable);
    case 0:
      return Judged(&header, ChDecHeaderVerdict::BadBytes);
  }
  if (head[5] != kMarker[0] || head[6] != kMarker[1]) return Judged(&header, ChDecHeaderVerdict::BadBytes);

  header.firstLength = bytes::GetU16be(head.data() + 3);
  const std::uint32_t secondLengthOffset = 2u * header.firstLength + kFirstBlockOffset;
  if (secondLengthOffset + 2 > static_cast<std::uint64_t>(fileLength)) {
    return Judged(&header, ChDecHeaderVerdict::BadLength);
  }
  std::array<std::uint8_t, 2> second{};
  if (!file.Seek(secondLengthOffset)) return Judged(&header, ChDecHeaderVerdict::Unreadable);
  switch (ReadExactly(file, second.data(), static_cast<std::uint32_t>(second.size()))) {
    case -1:
      return Judged(&header, ChDecHeaderVerdict::Unreadable);
    case 0:
      return Judged(&header, ChDecHeaderVerdict::BadLength);
  }

  header.secondLength = bytes::GetU16be(second.data());
  const std::uint32_t imageLength = secondLengthOffset + 2u * header.secondLength + 4;
  // An image longer than its file would reach the EEPROM with made-up bytes.
  if (imageLength > kDspEepromSize || imageLength > static_cast<std::uint64_t>(fileLength)) {
    return Judged(&header, ChDecHeaderVerdict::BadLength);
  }
  header.imageLength = imageLength;
  return Judged(&header, ChDecHeaderVerdict::Accepted);
}

ChDecHeader ChDecHeaderCheck(IFeedback& feedback, IFile& file) {
  const ChDecHeader header = ReadChDecHeader(file);
  if (header.verdict != ChDecHeaderVerdict::Accepted) {
    const ChDecRefusal refusal = ChDecHeaderRefusal(header.verdict);
    feedback.ShowMessage(refusal.text, refusal.caption, refusal.type);
  }
  return header;
}
