#pragma once
#include <cstdint>

#include "driver/outcome.h"

struct BoardTarget;

// Where a board image read from a file is to be programmed. Each gives
// Succeeded with *start set when the image may be written; Failed when it
// must not (the reason has been told to the user) and Cancelled when the
// user's answer stopped it. Nothing has been written in either case.
// `image` holds the `length` bytes read from the file.

// Chip class 0: an image carrying a boot script goes to 0. Otherwise the
// chip's first 100 bytes are read: with a boot script there, the user is
// asked whether to write the image as a configuration region at 0xC0.
Outcome ChooseClass0Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                       std::uint32_t* start);

// Chip class 1: an image beginning with its START block goes to the chip's
// own START block position (board.ids.startOffset); one with "START" further
// in is a whole image for 0; one without is refused.
Outcome ChooseClass1Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                       std::uint32_t* start);

// By the board's chip class; any class without a rule writes from 0.
Outcome ChooseImageStart(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                      std::uint32_t* start);
