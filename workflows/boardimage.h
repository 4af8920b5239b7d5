// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/programrules.h"
#include "driver/outcome.h"

class IFile;
class IFeedback;
struct BoardTarget;

extern const char kEmptyImageText[];

// A board image file checked and placed as programming places it.
struct BoardImagePlan {
  std::vector<std::uint8_t> image;  // the file's bytes
  std::uint32_t length = 0;         // the file's length
  ImagePlacement placement;         // EEPROM address of image byte 0, and the question due
  std::uint32_t first = 0;          // first image byte sent: the path leaves the PCI space out
};

// Every refusal before the one question, so that the user never confirms
// a write that is then refused: the size, the file, the chip class's rule
// and the room at the start address. Failed after the reason was told.
// The question (ConfirmImageStart) is the caller's, as only a write needs it.
Outcome PlanBoardImage(const BoardTarget& board, IFile& file, BoardImagePlan* plan);

// Compares `count` bytes; reports a difference to the sink's mismatch hook
// with EEPROM addresses from `address`, and in `*difference`, when given, as
// MismatchText says it. True when all are equal.
bool SameBytes(IFeedback& feedback, const std::uint8_t* expected, const std::uint8_t* found, std::uint32_t count,
               std::uint32_t address, std::string* difference = nullptr);

// "first difference at 0x000110, expected 0x5A, found 0xA5; 3 bytes differ"
std::string MismatchText(std::uint32_t address, std::uint8_t expected, std::uint8_t found, std::uint32_t count);

// Reads back only what the plan sends, image bytes `first`..length-1 at
// EEPROM addresses start + first on, and compares them.
enum class ReadBack { Equal, Differs, ReadFailed };
ReadBack CompareBoardImage(const BoardTarget& board, const BoardImagePlan& plan, std::string* difference = nullptr);
