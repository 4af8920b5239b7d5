#include "workflows/program.h"

#include <memory>
#include <string>
#include <vector>

#include "board/writeeeprom.h"
#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/feedback.h"
#include "platform/file.h"
#include "workflows/boardimage.h"

namespace {

Outcome ProgramChannelDecoder(const DeviceLink& link, IFile& file) {
  IFeedback& feedback = link.feedback;
  const ChDecImage image = ChDecImageCheck(feedback, file);
  if (image.header.verdict != ChDecHeaderVerdict::Accepted) return Outcome::Failed;
  const std::uint32_t imageLength = image.header.imageLength;
  feedback.SetProgressRange(0, static_cast<int>(imageLength));
  feedback.SetProgressPos(0);
  feedback.SetStatusText("Programming the EEPROM...");
  feedback.EnableTransferButtons(false);
  const DspTransfer written = WriteDspEeprom(link, image.pages);
  file.Close();
  if (written == DspTransfer::Failed) {
    feedback.SetProgressPos(0);
    feedback.SetStatusText("Writing to EEPROM failed!!!");
    feedback.EnableTransferButtons(true);
    return Outcome::Failed;
  }
  // Every page is written; a reboot also puts the decoder's lines back.
  const bool restored = written == DspTransfer::Done;
  feedback.SetStatusText(restored ? "EEPROM content successfully written to EEPROM!"
                                  : "EEPROM content written to EEPROM, but the channel decoder's settings could "
                                    "not be restored!");
  feedback.EnableTransferButtons(true);
  feedback.ShowWarning("Please reboot the system to feed the new settings into the channel decoder!");
  return restored ? Outcome::Succeeded : Outcome::Failed;
}

// Ends a board write or read-back that failed after the buttons went off.
Outcome FailBoardTransfer(IFeedback& feedback, const char* status) {
  feedback.SetProgressPos(0);
  feedback.SetStatusText(status);
  feedback.EnableTransferButtons(true);
  return Outcome::Failed;
}

Outcome ProgramBoard(const BoardTarget& board, bool verify, IFile& file, bool* written) {
  IFeedback& feedback = board.link.feedback;
  BoardImagePlan plan;
  Outcome placed = PlanBoardImage(board, file, &plan);
  if (placed == Outcome::Succeeded) placed = ConfirmImageStart(feedback, plan.placement);
  if (placed != Outcome::Succeeded) return placed;

  feedback.SetProgressRange(0, board.size);
  feedback.SetStatusText("Programming the Board-EEPROM...");
  feedback.EnableTransferButtons(false);
  if (written) *written = true;
  if (!WriteBoardEEPROM(board, plan.image.data(), plan.length, plan.placement.start))
    return FailBoardTransfer(feedback, "Writing to Board-EEPROM failed!!!");

  if (verify) {
    feedback.SetStatusText("Verifying written data...");
    switch (CompareBoardImage(board, plan)) {
      case ReadBack::Equal:
        break;
      case ReadBack::ReadFailed:
        return FailBoardTransfer(feedback, "Reading Board-EEPROM failed!!!");
      case ReadBack::Differs:
        feedback.SetStatusText("Verifying written data failed!");
        feedback.EnableTransferButtons(true);
        feedback.ShowError("Verifying failed!");
        return Outcome::Failed;
    }
  }
  feedback.SetStatusText("Board-EEPROM content successfully written to EEPROM!");
  feedback.EnableTransferButtons(true);
  feedback.ShowWarning("Please reboot the system to apply the new settings!");
  return Outcome::Succeeded;
}

}  // namespace

Outcome ProgramEepromFromFile(const JobSettings& settings, const JobServices& services,
                              const std::string& path, bool* boardWritten) {
  if (boardWritten) *boardWritten = false;
  std::unique_ptr<IFile> file = services.files.OpenRead(path);
  if (!file) {
    services.feedback.ShowError("File can't be opened");
    return Outcome::Failed;
  }
  const BoardTarget board = BoardTargetOf(settings, services.feedback, services.pause);
  if (settings.kind == EepromKind::ChannelDecoder) return ProgramChannelDecoder(board.link, *file);
  return ProgramBoard(board, settings.verify, *file, boardWritten);
}
