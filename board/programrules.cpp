// SPDX-License-Identifier: MIT
#include "board/programrules.h"

#include <array>

#include "board/boardtarget.h"
#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/readeeprom.h"
#include "driver/devicerecord.h"
#include "driver/feedback.h"

// Works out where a board image is to be programmed, from the image's own bytes first and from the
// chip only where those do not settle it. ChooseImageStart picks the chooser for the chip class;
// the chooser resets the placement, gets a rule from BoardImageRuleFor and changes the placement
// only when it accepts an address other than 0. Refusals are shown by the choosers themselves.
// ConfirmImageStart comes afterwards and puts the one question that a placement can carry.
const char kNotABslFileText[] = "This is not a valid BSL file, flashing canceled!";
const char kChipUnreadableText[] = "Could not read EEPROM!";
const char kNoBootScriptText[] = "No valid boot script found on chip and file\nDownload canceled!";
const char kConfigRegionQuestion[] = "Start writing EEPROM config at address 0xC0!";
const char kStartBlockUnknownText[] =
    "The position of the chip's START block is not known: read the IDs first, flashing canceled!";
const char kStartBlockNoHeaderText[] =
    "The chip holds no valid boot header, so the position of its START block is not known: program a "
    "whole image (header first), flashing canceled!";

namespace {
constexpr std::uint32_t kChipProbeLength = 100;
}  // namespace

BoardImageRule BoardImageRuleFor(int chipClass, const std::uint8_t* image, std::uint32_t length) {
  std::uint8_t marker = 0;
  switch (chipClass) {
    case kChipClassDravin5208:
      return HasIdEntryWord(image, length) ? BoardImageRule::FromZero : BoardImageRule::ConfigRegion;
    case kChipClassDravin5231:
      if (!FindStartMarker(image, length, &marker)) return BoardImageRule::NotABslFile;
      // The marker is the position of "START" in the file. At 0 there is no header in front of it,
      // so the chip must supply the address; at 11, for instance, the file brings its own header
      // and goes to 0.
      return marker == 0 ? BoardImageRule::AtStartBlock : BoardImageRule::FromZero;
    default:
      return BoardImageRule::FromZero;
  }
}

Outcome ChooseClass0Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  if (BoardImageRuleFor(kChipClassDravin5208, image, length) == BoardImageRule::FromZero) return Outcome::Succeeded;
  std::array<std::uint8_t, kChipProbeLength> chip{};
  if (!ReadBoardEEPROM(board, chip.data(), kChipProbeLength, nullptr)) {
    // A stop is the caller's to report.
    if (!board.link.Stopped()) board.link.feedback.ShowError(kChipUnreadableText);
    return Outcome::Failed;
  }
  // The file has already failed this same test, so a chip that fails it too leaves no boot script
  // on either side, and the image is refused.
  if (!HasIdEntryWord(chip.data(), chip.size())) {
    board.link.feedback.ShowError(kNoBootScriptText);
    return Outcome::Failed;
  }
  *placement = {kConfigRegionStart, true};
  return Outcome::Succeeded;
}

Outcome ChooseClass1Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  const BoardImageRule rule = BoardImageRuleFor(kChipClassDravin5231, image, length);
  if (rule == BoardImageRule::NotABslFile) {
    board.link.feedback.ShowMessage({MessageKind::Error, kNotABslFileText, "Error", ""});
    return Outcome::Failed;
  }
  // The placement was reset above, so start is already 0 and no question is pending.
  if (rule == BoardImageRule::FromZero) return Outcome::Succeeded;
  // At 0 the image would overwrite the header with its START block.
  if (board.ids.startOffset == kStartBlockUnknown || board.ids.startOffset == kStartBlockNoHeader) {
    board.link.feedback.ShowMessage(
        {MessageKind::Error,
         board.ids.startOffset == kStartBlockUnknown ? kStartBlockUnknownText : kStartBlockNoHeaderText, "Error", ""});
    return Outcome::Failed;
  }
  // This cast must stay behind the check above, which keeps the two marker values from being used
  // as an address.
  placement->start = static_cast<std::uint32_t>(board.ids.startOffset);
  return Outcome::Succeeded;
}

Outcome ChooseImageStart(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                         ImagePlacement* placement) {
  switch (board.chipClass) {
    case kChipClassDravin5208:
      return ChooseClass0Start(board, image, length, placement);
    case kChipClassDravin5231:
      return ChooseClass1Start(board, image, length, placement);
    default:
      *placement = {};
      return Outcome::Succeeded;
  }
}

Outcome ConfirmImageStart(IFeedback& feedback, const ImagePlacement& placement) {
  if (!placement.askConfigRegion) return Outcome::Succeeded;
  // Any reply other than OK counts as a no. It gives Cancelled rather than Failed, so the caller
  // can tell the user's decision from a refusal.
  return feedback.ShowMessage({MessageKind::Question, kConfigRegionQuestion, "", ""}) == Reply::Ok ? Outcome::Succeeded
                                                                                                   : Outcome::Cancelled;
}
