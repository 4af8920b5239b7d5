#pragma once
#include <cstdint>

#include "driver/outcome.h"

class IOperationHost;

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
Outcome ChooseClass0Start(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement);

// Chip class 1: an image beginning with its START block goes to the chip's
// own START block position (host.StartOffset()), refused while no ID read
// has looked for it; one with "START" further in is a whole image for 0;
// one without is refused.
Outcome ChooseClass1Start(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement);

// By the host's chip class; any class without a rule writes from 0.
Outcome ChooseImageStart(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                         ImagePlacement* placement);

// Asks the class-0 question where the placement needs it: Succeeded on OK
// or when there is nothing to ask, Cancelled otherwise.
Outcome ConfirmImageStart(IOperationHost& host, const ImagePlacement& placement);
