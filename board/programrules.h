#pragma once
#include <cstdint>

#include "driver/outcome.h"

class IOperationHost;

// What a board image's own bytes decide for a chip class, before any chip
// is asked.
enum class BoardImageRule {
  FromZero,         // written from address 0
  AtStartBlock,     // class 1, "START" at 0: at the chip's own START block position
  ConfigRegion,     // class 0 without boot script: at 0xC0 when the chip has one
  NotABslFile,      // class 1 without "START" in 0..250: refused
};
BoardImageRule BoardImageRuleFor(int chipClass, const std::uint8_t* image, std::uint32_t length);

// The texts of the rules' refusals and question.
extern const char kNotABslFileText[];
extern const char kChipUnreadableText[];
extern const char kNoBootScriptText[];
extern const char kConfigRegionQuestion[];

// Where a board image read from a file is to be programmed. Each gives
// Succeeded with *start set when the image may be written; Failed when it
// must not (the reason has been told to the user) and Cancelled when the
// user's answer stopped it. Nothing has been written in either case.
// `image` holds the `length` bytes read from the file.

// Chip class 0: an image carrying a boot script goes to 0; otherwise the
// chip's first 100 bytes are read and, with a boot script there, the user
// is asked whether to write the image as a configuration region at 0xC0.
// Chip class 1: an image beginning with its START block goes to the chip's
// own START block position (host.StartOffset()); one with "START" further
// in is a whole image for 0; one without is refused. Other classes: 0.
// `ask` false takes the 0xC0 placement without the question, for a caller
// that writes nothing.
Outcome ChooseImageStart(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                      std::uint32_t* start, bool ask = true);
