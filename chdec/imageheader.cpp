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

ChDecHeader Reject(IFeedback& feedback, ChDecHeaderVerdict verdict) {
  switch (verdict) {
    case ChDecHeaderVerdict::BadBytes:
      feedback.ShowMessage("The file format is not valid", "Bad bytes", ui::MB_OK);
      break;
    case ChDecHeaderVerdict::BadLength:
      feedback.ShowMessage("The file format is not valid", "Bad length", ui::MB_OK);
      break;
    default:
      feedback.ShowError("File can't be read");
      break;
  }
  return {verdict, 0};
}

}  // namespace

ChDecHeader ChDecHeaderCheck(IFeedback& feedback, IFile& file) {
  const std::int64_t fileLength = file.Length();
  if (fileLength < 0 || !file.Seek(0)) return Reject(feedback, ChDecHeaderVerdict::Unreadable);

  std::array<std::uint8_t, kFirstBlockOffset> head{};
  switch (ReadExactly(file, head.data(), static_cast<std::uint32_t>(head.size()))) {
    case -1:
      return Reject(feedback, ChDecHeaderVerdict::Unreadable);
    case 0:
      return Reject(feedback, ChDecHeaderVerdict::BadBytes);
  }
  if (head[5] != kMarker[0] || head[6] != kMarker[1]) return Reject(feedback, ChDecHeaderVerdict::BadBytes);

  const std::uint32_t secondLengthOffset = 2u * bytes::GetU16be(head.data() + 3) + kFirstBlockOffset;
  if (secondLengthOffset + 2 > static_cast<std::uint64_t>(fileLength)) {
    return Reject(feedback, ChDecHeaderVerdict::BadLength);
  }
  std::array<std::uint8_t, 2> second{};
  if (!file.Seek(secondLengthOffset)) return Reject(feedback, ChDecHeaderVerdict::Unreadable);
  switch (ReadExactly(file, second.data(), static_cast<std::uint32_t>(second.size()))) {
    case -1:
      return Reject(feedback, ChDecHeaderVerdict::Unreadable);
    case 0:
      return Reject(feedback, ChDecHeaderVerdict::BadLength);
  }

  const std::uint32_t imageLength = secondLengthOffset + 2u * bytes::GetU16be(second.data()) + 4;
  // An image longer than its file would reach the EEPROM with made-up bytes.
  if (imageLength > kDspEepromSize || imageLength > static_cast<std::uint64_t>(fileLength)) {
    return Reject(feedback, ChDecHeaderVerdict::BadLength);
  }
  return {ChDecHeaderVerdict::Accepted, imageLength};
}
