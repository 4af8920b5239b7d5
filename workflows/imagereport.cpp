// SPDX-License-Identifier: MIT
#include "workflows/imagereport.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/imageaccess.h"
#include "board/programrules.h"
#include "board/startblockreader.h"
#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/boardfacts.h"
#include "driver/devicerecord.h"
#include "platform/bytes.h"
#include "platform/file.h"
#include "workflows/boardimage.h"

namespace {

// Tells from an image file alone what the channel decoder and each board chip class would make of
// it, as lines of text and an accepted flag. InspectImageFile reads a capped copy of the bytes
// into memory and takes the channel decoder header from the same open file; both go into the
// summary line. The decoder check and then the Inspector append to one report, so the order of the
// calls is the order of the lines. Checks set the flag and none clears it, so one layout that
// takes the image is enough. A file that can't be opened or read gets a refusal and no lines.
constexpr std::size_t kEntrySize = 8;

// `digits` is a minimum, filled with zeros: 64 with 2 digits gives 0x40, while 0x123 with 2 digits
// still prints whole. The longest 32-bit result takes 11 characters with its end, so the buffer
// holds it.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string IdText(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", id);
  return text;
}

// A message box text on one line, quoted as it appears.
std::string Quoted(const std::string& text) {
  std::string line;
  for (char c : text) line += c == '\n' ? ' ' : c;
  return "\"" + line + "\"";
}

// Borrows the image and the report, so both must outlive it. The 32-bit length is exact because
// ReadImage caps the copy. The chip class methods expect the caller to have ruled out an empty or
// oversized image.
class Inspector {
 public:
  Inspector(const std::vector<std::uint8_t>& image, ImageReport* report)
      : m_image(image), m_length(static_cast<std::uint32_t>(image.size())), m_report(*report) {}

  void Class0() {
    const std::string who = "chip class 0 (5208, 5213): ";
    const BoardImageRule rule = BoardImageRuleFor(kChipClassDravin5208, m_image.data(), m_length);
    if (rule == BoardImageRule::FromZero) {
      Say(who + "boot script (word " + Hex(kIdEntryWord, 8) + " at " + Hex(FirstIdWord(), 4) +
          "), written from address 0");
      BootScriptEntries();
    } else {
      Say(who + "no word " + Hex(kIdEntryWord, 8) + ": a configuration region for address " +
          Hex(kConfigRegionStart, 2) + "; programming reads the chip's first 100 bytes and asks " +
          Quoted(kConfigRegionQuestion) + " when they hold a boot script, else refuses: " + Quoted(kNoBootScriptText));
    }
    // Set for both branches: without the ID word it is the chip's own content, unknown here, that
    // decides whether programming goes on.
    m_report.accepted = true;
  }

  void Class1() {
    const std::string who = "chip class 1 (5227, 5231): ";
    std::uint8_t marker = 0;
    if (!FindStartMarker(m_image.data(), m_length, &marker)) {
      Say(who + "refused: " + Quoted(kNotABslFileText));
      return;
    }
    // The marker alone decides acceptance; a wrong checksum or an invalid START block is reported
    // below but does not take it back.
    m_report.accepted = true;
    if (marker == 0)
      Say(who +
          "\"START\" at 0x00: a configuration-only image, written at the chip's own START block "
          "position (0x40 when the chip's block is not valid)");
    else
      Say(who + "\"START\" at " + Hex(marker, 2) + ": a whole image, written from address 0");
    // The length is tested first because the signature test and the reads below go through a bare
    // pointer and need the whole header in the image.
    if (m_length >= kBslHeaderLength && HasBslSignature(m_image.data())) {
      const std::uint32_t stored = bytes::GetU32le(m_image.data() + kBslChecksumOffset);
      const std::uint32_t computed = BslHeaderChecksum(m_image.data());
      Say(who + "header: vendor ID " + IdText(bytes::GetU16le(m_image.data() + kBslVendorIdOffset)) + ", board ID " +
          IdText(bytes::GetU16le(m_image.data() + kBslVendorIdOffset + 2)) + ", checksum " + Hex(stored, 8) +
          (stored == computed ? " right" : " wrong (the header sums to " + Hex(computed, 8) + ")"));
    } else if (marker != 0) {
      Say(who + "no header signature \"MMH\" at 1..3");
    }
    // The reader fetches its bytes through a register access; this one serves them from the image,
    // so no board is needed.
    CImageRegisterAccess access(m_image.data(), m_length);
    const StartBlockReader reader(access);
    Say(who + "START block " + StartBlockVerdict(reader.Status()));
  }

  // There is no layout to check, so whatever reaches this is accepted. The IDs are left out when
  // the image is shorter than the four bytes they take; they are little-endian, so bytes 34 12
  // print as 1234.
  void Class2() {
    std::string line = "chip class 2 (4102, 4117, 4125, 4139, 4146): written from address 0";
    if (m_length >= 4)
      line += "; vendor ID " + IdText(bytes::GetU16le(m_image.data())) + ", board ID " +
              IdText(bytes::GetU16le(m_image.data() + 2));
    Say(line);
    m_report.accepted = true;
  }

  void Size() {
    if (m_length == 0) {
      Say("board EEPROM: refused: " + Quoted(kEmptyImageText));
      return;
    }
    // The copy stops one byte past the limit, so the true size isn't known here, only that it is
    // too large.
    if (m_length > kBoardEepromLimit) {
      Say("board EEPROM: refused, larger than the largest board EEPROM (4 MByte)");
      return;
    }
    Say("board EEPROM: needs a size of at least " + std::to_string(m_length) + " bytes");
  }

 private:
  void Say(const std::string& line) { m_report.lines.push_back(line); }

  // Looks at offsets 0, 4, 8 and so on; a word starting at 6 is passed over. 0 also means not
  // found, so call it only once the word is known to be there.
  std::uint32_t FirstIdWord() const {
    for (std::uint32_t offset = 0; offset + 4 <= m_length; offset += 4)
      if (bytes::GetU32le(m_image.data() + offset) == kIdEntryWord) return offset;
    return 0;
  }

  // The entries as the ID read walks them on a chip holding this image.
  void BootScriptEntries() {
    // Filled up with 0xFF so that the loop and WalkBootScript can read the full span even when the
    // image is shorter.
    std::vector<std::uint8_t> head(kBootScriptSpan, 0xFF);
    std::copy_n(m_image.begin(), std::min<std::size_t>(m_length, kBootScriptSpan), head.begin());
    for (std::size_t entry = 0; entry < kBootScriptSpan; entry += kEntrySize) {
      // Lists every matching entry, whatever the walk below concludes. An entry at 0x10 has its
      // vendor ID at 0x14 and its board ID at 0x16.
      if (bytes::GetU32le(head.data() + entry) != kIdEntryWord) continue;
      Say("chip class 0: ID entry at " + Hex(static_cast<unsigned>(entry), 2) + ": vendor ID " +
          IdText(bytes::GetU16le(head.data() + entry + 4)) + ", board ID " +
          IdText(bytes::GetU16le(head.data() + entry + 6)));
    }
    const BootScriptIds ids = WalkBootScript(head.data());
    if (!ids.found)
      Say("chip class 0: no ID entry in the first 256 bytes: the ID read would say "
          "\"Device ID not found, update Boot Script!\"");
    else if (!ids.valid)
      Say("chip class 0: no end entry follows the ID entry: the ID read would say "
          "\"Device ID not found, update Boot Script!\"");
    else
      Say("chip class 0: valid boot script, IDs at " + Hex(ids.idPosition, 2));
  }

  static std::string StartBlockVerdict(int status) {
    switch (status) {
      case StartBlockReader::kValid:
        return "valid";
      case StartBlockReader::kFlagsSet:
        return "not valid: its flags byte is not 0";
      case StartBlockReader::kNotFound:
        return "not valid: header length not 8, or no data";
      // Takes every status not named above, so a new one in the reader would be reported as a sum
      // mismatch until it gets its own case.
      default:
        return "not valid: its data sum does not match";
    }
  }

  const std::vector<std::uint8_t>& m_image;
  std::uint32_t m_length;
  ImageReport& m_report;
};

// The first match wins, so the order counts: an image with both a START marker and an ID entry
// word is called class 1. The length test before HasBslSignature keeps it from reading past a very
// short image.
std::string KindOf(const ChDecHeader& header, const std::vector<std::uint8_t>& image) {
  const std::uint32_t length = static_cast<std::uint32_t>(image.size());
  std::uint8_t marker = 0;
  if (header.verdict == ChDecHeaderVerdict::Accepted) return "a channel decoder image";
  if (length > kBoardEepromLimit) return "no image: larger than any EEPROM";
  if (length == 0) return "no image: empty";
  if ((length >= 4 && HasBslSignature(image.data())) || FindStartMarker(image.data(), length, &marker))
    return "a chip class 1 board image";
  if (HasIdEntryWord(image.data(), length)) return "a chip class 0 board image with a boot script";
  return "a board image of neither class 0 nor class 1 layout (a chip class 2 image, or a class 0 "
         "configuration region)";
}

void InspectChannelDecoder(const ChDecHeader& header, ImageReport* report) {
  if (header.verdict == ChDecHeaderVerdict::Accepted) {
    // Rounds up: an image one byte longer than a page takes two pages.
    const std::uint32_t pages = (header.imageLength + kDspPageSize - 1) / kDspPageSize;
    report->lines.push_back("channel decoder: N1 " + std::to_string(header.firstLength) + ", N2 " +
                            std::to_string(header.secondLength) + ", T " + std::to_string(header.imageLength) +
                            " bytes, written as " + std::to_string(pages) + " pages of " +
                            std::to_string(kDspPageSize) + " bytes");
    report->accepted = true;
    return;
  }
  const Message refusal = ChDecHeaderRefusal(header.verdict);
  report->lines.push_back(std::string("channel decoder: refused: ") + refusal.title +
                          (refusal.title.empty() ? "" : ": ") + Quoted(refusal.text));
}

// The file's bytes, up to one more than the largest board EEPROM.
bool ReadImage(IFile& file, std::vector<std::uint8_t>* image) {
  const std::int64_t length = file.Length();
  if (length < 0 || !file.Seek(0)) return false;
  // The one extra byte tells a file of exactly the limit from a larger one without loading all of
  // it.
  image->resize(static_cast<std::size_t>(std::min<std::int64_t>(length, kBoardEepromLimit + 1)));
  std::string fault;  // the report says only that it can't be read
  return ReadExactly(file, image->data(), static_cast<std::uint32_t>(image->size()), &fault);
}

}  // namespace

ImageReport InspectImageFile(IFileSystem& files, const std::string& path) {
  ImageReport report;
  std::unique_ptr<IFile> file = files.OpenRead(path);
  if (!file) {
    report.refusal = "File can't be opened";
    return report;
  }
  std::vector<std::uint8_t> image;
  if (!ReadImage(*file, &image)) {
    report.refusal = "File can't be read";
    return report;
  }
  const ChDecHeader header = ReadChDecHeader(*file);
  // The size comes from the file, since the copy in memory may be cut short.
  report.lines.push_back(path + ": " + std::to_string(file->Length()) + " bytes, " + KindOf(header, image));
  InspectChannelDecoder(header, &report);
  Inspector inspector(image, &report);
  inspector.Size();
  // An oversized image is only partly in memory, so verdicts on its layout would rest on a cut
  // copy; Size has already reported why it is refused.
  if (!image.empty() && image.size() <= kBoardEepromLimit) {
    inspector.Class0();
    inspector.Class1();
    inspector.Class2();
  }
  return report;
}
