// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/feedback.h"

class IFile;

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
Message ChDecHeaderRefusal(ChDecHeaderVerdict verdict);

// An image read whole before anything is sent, so that what is written is
// what was judged, whatever happens to the file meanwhile.
struct ChDecImage {
  ChDecHeader header;
  // When accepted: the whole pages that hold the T bytes, the file's own
  // bytes and 0xFF (the erased state) past its end.
  std::vector<std::uint8_t> pages;
  // When unreadable: why, as ReadExactly says it.
  std::string fault;
};

// Reads the file from its start in one pass, never more than the DSP
// EEPROM holds, and judges the header on those bytes without telling
// anyone. A read fault, or a file that ends before its length, is
// Unreadable.
ChDecImage ReadChDecImage(IFile& file);
ChDecHeader ReadChDecHeader(IFile& file);

// The same, showing the rejection's message box.
ChDecImage ChDecImageCheck(IFeedback& feedback, IFile& file);
