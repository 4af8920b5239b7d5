#pragma once
#include <cstdint>
#include <string>

class IFile;
class IFeedback;

// A channel decoder image begins with three free bytes, a big-endian word
// count N1, the marker 0x41 0x80, N1 words, a second word count N2, N2 words
// and two closing bytes: T = 2 * (N1 + N2) + 11 bytes in all, at most the
// 32768 bytes of the DSP EEPROM.
enum class ChDecHeaderVerdict {
  Accepted,
  BadBytes,    // no marker at offsets 5 and 6, or the file ends before it
  BadLength,   // T too long for the EEPROM, or longer than the file
  Unreadable,  // the file could not be read or measured
};

struct ChDecHeader {
  ChDecHeaderVerdict verdict = ChDecHeaderVerdict::Unreadable;
  std::uint32_t imageLength = 0;  // T, when accepted
  // As far as the file showed them before the verdict.
  std::uint16_t firstLength = 0;   // N1
  std::uint16_t secondLength = 0;  // N2
};

// The message box that refuses a file with this verdict (not Accepted).
struct ChDecRefusal {
  std::string text;
  const char* caption;  // null: the application's name
  unsigned type;
};
ChDecRefusal ChDecHeaderRefusal(ChDecHeaderVerdict verdict);

// Reads and judges the header at the start of `file` without telling
// anyone. Leaves the file position anywhere.
ChDecHeader ReadChDecHeader(IFile& file);

// The same, showing the rejection's message box. The caller moves back to
// 0 before writing.
ChDecHeader ChDecHeaderCheck(IFeedback& feedback, IFile& file);
