#include "workflows/program.h"

#include <memory>
#include <string>
#include <vector>

#include "board/writeeeprom.h"
#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/host.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"
#include "workflows/boardimage.h"

namespace {

Outcome ProgramChannelDecoder(IOperationHost& host, IFile& file) {
  const ChDecHeader header = ChDecHeaderCheck(host, file);
  if (header.verdict != ChDecHeaderVerdict::Accepted) return Outcome::Failed;
  const std::uint32_t imageLength = header.imageLength;
  if (!file.Seek(0)) {
    host.ShowError("File can't be read");
    return Outcome::Failed;
  }
  host.SetProgressRange(0, static_cast<int>(imageLength));
  host.SetProgressPos(0);
  host.SetStatusText("Programming the EEPROM...");
  host.EnableTransferButtons(false);
  const bool written = WriteDspEeprom(host, file, imageLength);
  file.Close();
  if (!written) {
    host.SetProgressPos(0);
    host.SetStatusText("Writing to EEPROM failed!!!");
    host.EnableTransferButtons(true);
    return Outcome::Failed;
  }
  host.SetStatusText("EEPROM content successfully written to EEPROM!");
  host.EnableTransferButtons(true);
  host.ShowMessage("Please reboot the system to feed the new settings into the channel decoder!",
                   nullptr, ui::MB_ICONEXCLAMATION);
  return Outcome::Succeeded;
}

// Ends a board write or read-back that failed after the buttons went off.
Outcome FailBoardTransfer(IOperationHost& host, const char* status) {
  host.SetProgressPos(0);
  host.SetStatusText(status);
  host.EnableTransferButtons(true);
  return Outcome::Failed;
}

Outcome ProgramBoard(IOperationHost& host, IFile& file) {
  BoardImagePlan plan;
  Outcome placed = PlanBoardImage(host, file, &plan);
  if (placed == Outcome::Succeeded) placed = ConfirmImageStart(host, plan.placement);
  if (placed != Outcome::Succeeded) return placed;

  host.SetProgressRange(0, host.EepromSize());
  host.SetStatusText("Programming the Board-EEPROM...");
  host.EnableTransferButtons(false);
  if (!WriteBoardEEPROM(host, plan.image.data(), plan.length, plan.placement.start))
    return FailBoardTransfer(host, "Writing to Board-EEPROM failed!!!");

  if (host.IsVerifyChecked()) {
    host.SetStatusText("Verifying written data...");
    switch (CompareBoardImage(host, plan)) {
      case ReadBack::Equal:
        break;
      case ReadBack::ReadFailed:
        return FailBoardTransfer(host, "Reading Board-EEPROM failed!!!");
      case ReadBack::Differs:
        host.SetStatusText("Verifying written data failed!");
        host.EnableTransferButtons(true);
        host.ShowError("Verifying failed!");
        return Outcome::Failed;
    }
  }
  host.SetStatusText("Board-EEPROM content successfully written to EEPROM!");
  host.EnableTransferButtons(true);
  host.ShowMessage("Please reboot the system to apply the new settings!", nullptr,
                   ui::MB_ICONEXCLAMATION);
  return Outcome::Succeeded;
}

}  // namespace

Outcome ProgramEepromFromFile(IOperationHost& host, const std::string& path) {
  std::unique_ptr<IFile> file = host.Files().OpenRead(path);
  if (!file) {
    host.ShowError("File can't be opened");
    return Outcome::Failed;
  }
  if (host.EepromKind() != 0) return ProgramChannelDecoder(host, *file);
  return ProgramBoard(host, *file);
}
