#include "board/programrules.h"

#include <array>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/readeeprom.h"
#include "driver/devicerecord.h"
#include "board/boardtarget.h"
#include "driver/feedback.h"
#include "platform/dialog/backend.h"

namespace {
constexpr std::uint32_t kChipProbeLength = 100;
}  // namespace

Outcome ChooseClass0Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  if (HasIdEntryWord(image, length)) return Outcome::Succeeded;
  std::array<std::uint8_t, kChipProbeLength> chip{};
  if (!ReadBoardEEPROM(board, chip.data(), kChipProbeLength, nullptr)) {
    board.link.feedback.ShowError("Could not read EEPROM!");
    return Outcome::Failed;
  }
  if (!HasIdEntryWord(chip.data(), chip.size())) {
    board.link.feedback.ShowError("No valid boot script found on chip and file\nDownload canceled!");
    return Outcome::Failed;
  }
  *placement = {kConfigRegionStart, true};
  return Outcome::Succeeded;
}

Outcome ChooseClass1Start(const BoardTarget& board, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  std::uint8_t marker = 0;
  if (!FindStartMarker(image, length, &marker)) {
    board.link.feedback.ShowMessage("This is not a valid BSL file, flashing canceled!", "Error",
                                    ui::MB_ICONERROR);
    return Outcome::Failed;
  }
  if (marker != 0) return Outcome::Succeeded;
  // At 0 the image would overwrite the header with its START block.
  if (board.ids.startOffset == kStartBlockUnknown) {
    board.link.feedback.ShowMessage(
        "The position of the chip's START block is not known: read the IDs first, flashing canceled!",
        "Error", ui::MB_ICONERROR);
    return Outcome::Failed;
  }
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
  return feedback.ShowMessage("Start writing EEPROM config at address 0xC0!", nullptr,
                          ui::MB_OKCANCEL | ui::MB_ICONERROR) == ui::IDOK
             ? Outcome::Succeeded
             : Outcome::Cancelled;
}
