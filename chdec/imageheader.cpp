// SPDX-License-Identifier: MIT
#include "chdec/imageheader.h"

#include <algorithm>
#include <array>

#include "chdec/dspeeprom.h"
#include "driver/feedback.h"
#include "platform/bytes.h"
#include "platform/file.h"

namespace {

constexpr std::uint8_t kMarker[2] = {0x41, 0x80};
constexpr std::uint32_t kFirstBlockOffset = 7;

ChDecHeader Judged(ChDecHeader* header, ChDecHeaderVerdict verdict) {
  header->verdict = verdict;
  return *header;
}

}  // namespace

// The two format rejections are plain notices under their own titles.
Message ChDecHeaderRefusal(ChDecHeaderVerdict verdict) {
  switch (verdict) {
    case ChDecHeaderVerdict::BadBytes:
      return {MessageKind::Information, "The file format is not valid", "Bad bytes", ""};
    case ChDecHeaderVerdict::BadLength:
      return {MessageKind::Information, "The file format is not valid", "Bad length", ""};
    case ChDecHeaderVerdict::Accepted:
    case ChDecHeaderVerdict::Unreadable:
      break;
  }
  return {MessageKind::Error, "File can't be read", "", ""};
}

namespace {

// Judges the header on the first `count` bytes of the file, all of it or
// the DSP EEPROM's size, whichever is less: an image longer than those
// would be longer than the file or the EEPROM.
ChDecHeader JudgeHeader(const std::vector<std::uint8_t>& bytes) {
  ChDecHeader header;
  if (bytes.size() < kFirstBlockOffset || bytes[5] != kMarker[0] || bytes[6] != kMarker[1])
    return Judged(&header, ChDecHeaderVerdict::BadBytes);
  header.firstLength = bytes::GetU16be(bytes.data() + 3);
  const std::uint32_t secondLengthOffset = 2u * header.firstLength + kFirstBlockOffset;
  if (secondLengthOffset + 2 > bytes.size()) return Judged(&header, ChDecHeaderVerdict::BadLength);
  header.secondLength = bytes::GetU16be(bytes.data() + secondLengthOffset);
  const std::uint32_t imageLength = secondLengthOffset + 2u * header.secondLength + 4;
  // An image longer than its file would reach the EEPROM with made-up bytes.
  if (imageLength > bytes.size()) return Judged(&header, ChDecHeaderVerdict::BadLength);
  header.imageLength = imageLength;
  return Judged(&header, ChDecHeaderVerdict::Accepted);
}

}  // namespace

ChDecImage ReadChDecImage(IFile& file) {
  ChDecImage image;
  const std::int64_t fileLength = file.Length();
  if (fileLength < 0 || !file.Seek(0)) {
    image.fault = file.LastFault();
    return image;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::int64_t>(fileLength, kDspEepromSize)));
  // A file that ends before its length did shrank while read: unreadable.
  if (!ReadExactly(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &image.fault)) return image;
  image.header = JudgeHeader(bytes);
  if (image.header.verdict != ChDecHeaderVerdict::Accepted) return image;
  bytes.resize(std::size_t{(image.header.imageLength + kDspPageSize - 1) / kDspPageSize} * kDspPageSize, 0xFF);
  image.pages = std::move(bytes);
  return image;
}

ChDecHeader ReadChDecHeader(IFile& file) { return ReadChDecImage(file).header; }

ChDecImage ChDecImageCheck(IFeedback& feedback, IFile& file) {
  ChDecImage image = ReadChDecImage(file);
  if (image.header.verdict != ChDecHeaderVerdict::Accepted) {
    Message refusal = ChDecHeaderRefusal(image.header.verdict);
    refusal.detail = image.fault;
    feedback.ShowMessage(refusal);
  }
  return image;
}
