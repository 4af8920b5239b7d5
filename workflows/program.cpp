// SPDX-License-Identifier: MIT
#include "workflows/program.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "board/writeeeprom.h"
#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/feedback.h"
#include "driver/stoptext.h"
#include "platform/file.h"
#include "workflows/boardimage.h"
#include "workflows/filefault.h"

namespace {

// "first ..." as a sentence of its own under a message.
std::string Sentence(std::string text) {
  // toupper takes only unsigned char values or EOF, so a negative char must be cast first. An
  // empty text comes back as a lone full stop.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

// Ends a write or read-back that failed or was stopped after the buttons
// went off.
Outcome FailTransfer(IFeedback& feedback, const std::string& status) {
  // Progress goes back to zero and the buttons come on again, so another transfer can be started;
  // the fixed return value lets callers end in one statement.
  feedback.SetProgressPos(0);
  feedback.SetStatusText(status);
  feedback.EnableTransferButtons(true);
  return Outcome::Failed;
}

// Ends a write that the user stopped: what was written stays, and the user
// is told exactly what that is.
Outcome ReportStoppedWrite(IFeedback& feedback, const char* what, std::uint32_t done, std::uint32_t total,
                           std::uint32_t firstAddress) {
  const std::string text = StoppedWriteText(what, done, total, firstAddress);
  FailTransfer(feedback, text);
  feedback.ShowWarning(text);
  return Outcome::Failed;
}

// ChDecImageCheck runs before the buttons go off and before the write, so a refused image can
// return without FailTransfer.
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
  // The write took its data from image.pages, so the file is no longer needed, whatever the
  // result.
  file.Close();
  // A stop comes back as Failed as well, so it has to be told apart before the general failure
  // message.
  if (written == DspTransfer::Failed && link.Stopped())
    return ReportStoppedWrite(feedback, "Programming the EEPROM", link.stop->Done(), imageLength, 0);
  if (written == DspTransfer::Failed) return FailTransfer(feedback, "Writing to EEPROM failed!!!");
  // Every page is written; a reboot also puts the decoder's lines back.
  const bool restored = written == DspTransfer::Done;
  feedback.SetStatusText(restored ? "EEPROM content successfully written to EEPROM!"
                                  : "EEPROM content written to EEPROM, but the channel decoder's settings could "
                                    "not be restored!");
  feedback.EnableTransferButtons(true);
  feedback.ShowWarning("Please reboot the system to feed the new settings into the channel decoder!");
  // All pages are written in both cases, yet NotRestored ends as Failed, so that the caller
  // doesn't take the run for a full success.
  return restored ? Outcome::Succeeded : Outcome::Failed;
}

// Plans the placement, has it confirmed, writes, then compares if asked to. Until the confirmation
// passes, this function leaves the buttons as they were, which is why the early return needs no
// FailTransfer.
Outcome ProgramBoard(const BoardTarget& board, bool verify, IFile& file, bool* written) {
  IFeedback& feedback = board.link.feedback;
  BoardImagePlan plan;
  Outcome placed = PlanBoardImage(board, file, &plan);
  if (placed == Outcome::Succeeded) placed = ConfirmImageStart(feedback, plan.placement);
  if (placed != Outcome::Succeeded) {
    // Only the class-0 probe of the chip reads before the write.
    if (board.link.Stopped()) feedback.SetStatusText("Programming stopped by the user: nothing was written!");
    return placed;
  }

  feedback.SetProgressRange(0, board.size);
  feedback.SetStatusText("Programming the Board-EEPROM...");
  feedback.EnableTransferButtons(false);
  // Set before the write, not after it: a write that fails midway may already have changed bytes.
  if (written) *written = true;
  // These two figures serve only the stop messages; the write itself gets the whole length and the
  // start. With length 256, first 16 and start 128, sent is 240 and firstAddress is 144.
  const std::uint32_t sent = plan.length - plan.first;
  const std::uint32_t firstAddress = plan.placement.start + plan.first;
  if (!WriteBoardEEPROM(board, plan.image.data(), plan.length, plan.placement.start)) {
    if (board.link.Stopped())
      return ReportStoppedWrite(feedback, "Programming the Board-EEPROM", board.link.stop->Done(), sent, firstAddress);
    return FailTransfer(feedback, "Writing to Board-EEPROM failed!!!");
  }

  if (verify) {
    feedback.SetStatusText("Verifying written data...");
    std::string difference;
    switch (CompareBoardImage(board, plan, &difference)) {
      case ReadBack::Equal:
        break;
      case ReadBack::ReadFailed:
        // A stop during the comparison comes after a finished write, so the message says that the
        // new data is in place but unverified.
        if (board.link.Stopped())
          return FailTransfer(feedback, StoppedReadText("Verifying", board.link.stop->Done(), sent,
                                                        "the EEPROM holds the new data, not verified"));
        return FailTransfer(feedback, "Reading Board-EEPROM failed!!!");
      case ReadBack::Differs:
        // The write itself went through, so the progress position is not reset here as
        // FailTransfer would do.
        feedback.SetStatusText("Verifying written data failed!");
        feedback.EnableTransferButtons(true);
        feedback.ShowMessage({MessageKind::Error, "Verifying failed!", "", Sentence(difference)});
        return Outcome::Failed;
    }
  }
  feedback.SetStatusText("Board-EEPROM content successfully written to EEPROM!");
  feedback.EnableTransferButtons(true);
  feedback.ShowWarning("Please reboot the system to apply the new settings!");
  return Outcome::Succeeded;
}

}  // namespace

Outcome ProgramEepromFromFile(const JobSettings& settings, const JobServices& services, const std::string& path,
                              bool* boardWritten) {
  // Cleared first, so that a file that can't be opened and the decoder path both leave it false;
  // only ProgramBoard sets it.
  if (boardWritten) *boardWritten = false;
  std::unique_ptr<IFile> file = services.files.OpenRead(path);
  if (!file) {
    ShowFileError(services, "File can't be opened");
    return Outcome::Failed;
  }
  const BoardTarget board = BoardTargetOf(settings, services.feedback, services.pause, services.stop);
  // The decoder path takes just the link and does not use settings.verify.
  if (settings.kind == EepromKind::ChannelDecoder) return ProgramChannelDecoder(board.link, *file);
  return ProgramBoard(board, settings.verify, *file, boardWritten);
}
