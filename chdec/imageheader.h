#pragma once
#include <cstdint>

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
};

// Checks the image at the start of `file`, showing the rejection's message
// box. Leaves the file position anywhere: the caller moves back to 0.
ChDecHeader ChDecHeaderCheck(IFeedback& feedback, IFile& file);
