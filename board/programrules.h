// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "driver/outcome.h"

class IFeedback;
struct BoardTarget;

// What a board image's own bytes decide for a chip class, before any chip
// is asked.
enum class BoardImageRule {
  FromZero,      // written from address 0
  AtStartBlock,  // class 1, "START" at 0: at the chip's own START block position
  ConfigRegion,  // class 0 without boot script: at 0xC0 when the chip has one
  NotABslFile,   // class 1 without "START" in 0..250: refused
};
BoardImageRule BoardImageRuleFor(int chipClass, const std::uint8_t* image, std::uint32_t length);

// The texts of the rules' refusals and question.
extern const char kNotABslFileText[];
extern const char kChipUnreadableText[];
extern const char kNoBootScriptText[];
extern const char kConfigRegionQuestion[];
extern const char kStartBlockUnknownText[];   // no ID read has looked for the START block
extern const char kStartBlockNoHeaderText[];  // the last ID read found no header on the chip

// Where a board image read from a file is to be programmed, and whether
// the user must confirm it before anything is written.
struct ImagePlacement {
  std::uint32_t start = 0;
  // Class 0: a configuration-only image for 0xC0, asked about only after
  // every refusal has had its say.
  bool askConfigRegion = false;
};

// Each gives Succeeded with *placement set when the image may be written,
// and Failed when it must not (the reason has been told to the user);
// nothing has been written then. `image` holds the `length` bytes read
// from the file.

// Chip class 0: an image carrying a boot script goes to 0. Otherwise the
// chip's first 100 bytes are read: with a boot script there, the image is
// a configuration region for 0xC0.
Outcome ChooseClass0Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement);

// Chip class 1: an image beginning with its START block goes to the chip's
// own START block position (board.ids.startOffset), refused while no ID read
// has found it; one with "START" further in is a whole image for 0;
// one without is refused.
Outcome ChooseClass1Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement);

// By the board's chip class; any class without a rule writes from 0.
Outcome ChooseImageStart(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                         ImagePlacement* placement);

// Asks the class-0 question where the placement needs it: Succeeded on OK
// or when there is nothing to ask, Cancelled otherwise.
Outcome ConfirmImageStart(IFeedback& feedback, const ImagePlacement& placement);
