#include "board/programrules.h"

#include <array>

#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/readeeprom.h"
#include "driver/devicerecord.h"
#include "driver/host.h"
#include "platform/dialog/backend.h"

const char kNotABslFileText[] = "This is not a valid BSL file, flashing canceled!";
const char kChipUnreadableText[] = "Could not read EEPROM!";
const char kNoBootScriptText[] = "No valid boot script found on chip and file\nDownload canceled!";
const char kConfigRegionQuestion[] = "Start writing EEPROM config at address 0xC0!";

namespace {

constexpr std::uint32_t kChipProbeLength = 100;

// Class 0 without a script in the file: 0xC0 when the chip's first bytes
// hold one.
Outcome ChooseConfigRegion(IOperationHost& host, std::uint32_t* start, bool ask) {
  std::array<std::uint8_t, kChipProbeLength> chip{};
  if (!ReadBoardEEPROM(host, chip.data(), kChipProbeLength, nullptr)) {
    host.ShowError(kChipUnreadableText);
    return Outcome::Failed;
  }
  if (!HasIdEntryWord(chip.data(), chip.size())) {
    host.ShowError(kNoBootScriptText);
    return Outcome::Failed;
  }
  if (ask && host.ShowMessage(kConfigRegionQuestion, nullptr, ui::MB_OKCANCEL | ui::MB_ICONERROR) != ui::IDOK)
    return Outcome::Cancelled;
  *start = kConfigRegionStart;
  return Outcome::Succeeded;
}

Outcome Choose(IOperationHost& host, BoardImageRule rule, std::uint32_t* start, bool ask) {
  switch (rule) {
    case BoardImageRule::FromZero:
      *start = 0;
      return Outcome::Succeeded;
    case BoardImageRule::AtStartBlock:
      *start = static_cast<std::uint32_t>(host.StartOffset());
      return Outcome::Succeeded;
    case BoardImageRule::ConfigRegion:
      return ChooseConfigRegion(host, start, ask);
    case BoardImageRule::NotABslFile:
      break;
  }
  host.ShowMessage(kNotABslFileText, "Error", ui::MB_ICONERROR);
  return Outcome::Failed;
}

}  // namespace

BoardImageRule BoardImageRuleFor(int chipClass, const std::uint8_t* image, std::uint32_t length) {
  std::uint8_t marker = 0;
  switch (chipClass) {
    case kChipClassDravin5208:
      return HasIdEntryWord(image, length) ? BoardImageRule::FromZero : BoardImageRule::ConfigRegion;
    case kChipClassDravin5231:
      if (!FindStartMarker(image, length, &marker)) return BoardImageRule::NotABslFile;
      return marker == 0 ? BoardImageRule::AtStartBlock : BoardImageRule::FromZero;
    default:
      return BoardImageRule::FromZero;
  }
}

Outcome ChooseImageStart(IOperationHost& host, const std::uint8_t* image, std::uint32_t length,
                      std::uint32_t* start, bool ask) {
  return Choose(host, BoardImageRuleFor(host.ChipClass(), image, length), start, ask);
}
