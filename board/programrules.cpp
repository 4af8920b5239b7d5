#include "board/programrules.h"

#include <array>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/readeeprom.h"
#include "driver/devicerecord.h"
#include "driver/host.h"
#include "platform/dialog/backend.h"

namespace {
constexpr std::uint32_t kChipProbeLength = 100;
}  // namespace

Outcome ChooseClass0Start(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  if (HasIdEntryWord(image, length)) return Outcome::Succeeded;
  std::array<std::uint8_t, kChipProbeLength> chip{};
  if (!ReadBoardEEPROM(host, chip.data(), kChipProbeLength, nullptr)) {
    host.ShowError("Could not read EEPROM!");
    return Outcome::Failed;
  }
  if (!HasIdEntryWord(chip.data(), chip.size())) {
    host.ShowError("No valid boot script found on chip and file\nDownload canceled!");
    return Outcome::Failed;
  }
  *placement = {kConfigRegionStart, true};
  return Outcome::Succeeded;
}

Outcome ChooseClass1Start(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                          ImagePlacement* placement) {
  *placement = {};
  std::uint8_t marker = 0;
  if (!FindStartMarker(image, length, &marker)) {
    host.ShowMessage("This is not a valid BSL file, flashing canceled!", "Error", ui::MB_ICONERROR);
    return Outcome::Failed;
  }
  if (marker != 0) return Outcome::Succeeded;
  // At 0 the image would overwrite the header with its START block.
  if (host.StartOffset() == kStartBlockUnknown) {
    host.ShowMessage(
        "The position of the chip's START block is not known: read the IDs first, flashing canceled!",
        "Error", ui::MB_ICONERROR);
    return Outcome::Failed;
  }
  placement->start = static_cast<std::uint32_t>(host.StartOffset());
  return Outcome::Succeeded;
}

Outcome ChooseImageStart(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                         ImagePlacement* placement) {
  switch (host.ChipClass()) {
    case kChipClassDravin5208:
      return ChooseClass0Start(host, image, length, placement);
    case kChipClassDravin5231:
      return ChooseClass1Start(host, image, length, placement);
    default:
      *placement = {};
      return Outcome::Succeeded;
  }
}

Outcome ConfirmImageStart(IOperationHost& host, const ImagePlacement& placement) {
  if (!placement.askConfigRegion) return Outcome::Succeeded;
  return host.ShowMessage("Start writing EEPROM config at address 0xC0!", nullptr,
                          ui::MB_OKCANCEL | ui::MB_ICONERROR) == ui::IDOK
             ? Outcome::Succeeded
             : Outcome::Cancelled;
}
