// SPDX-License-Identifier: MIT
#include "workflows/compare.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/feedback.h"
#include "platform/file.h"
#include "workflows/boardimage.h"
#include "workflows/filefault.h"

namespace {

// Compares an EEPROM with an image file and puts the result in the status line.
// CompareEepromWithFile opens the file and picks the path by EEPROM kind; each path checks the
// image first, then sets the progress range, reads the EEPROM and compares. Ended and Unread give
// the closing text, which tells a difference from a failed read, as both return Failed.
Outcome Ended(IFeedback& feedback, bool equal, const char* equalText, const char* differText) {
  feedback.SetStatusText(equal ? equalText : differText);
  return equal ? Outcome::Succeeded : Outcome::Failed;
}

Outcome Unread(IFeedback& feedback, const char* text) {
  feedback.SetProgressPos(0);
  feedback.SetStatusText(text);
  return Outcome::Failed;
}

Outcome CompareChannelDecoder(const DeviceLink& link, IFile& file) {
  IFeedback& feedback = link.feedback;
  const ChDecImage image = ChDecImageCheck(feedback, file);
  // A header that isn't accepted ends the job before the device is read.
  if (image.header.verdict != ChDecHeaderVerdict::Accepted) return Outcome::Failed;
  const std::vector<std::uint8_t>& expected = image.pages;
  feedback.SetProgressRange(0, static_cast<int>(expected.size()));
  feedback.SetProgressPos(0);
  feedback.SetStatusText("Comparing the DSP-EEPROM with the file...");
  std::vector<std::uint8_t> found;
  if (!ReadDspEeprom(link, &found, static_cast<std::uint32_t>(expected.size())))
    return Unread(feedback, "Reading out DSP EEPROM content failed!!!");
  // The pages are compared from EEPROM address 0, so a reported address is also the offset into
  // the pages.
  return Ended(feedback,
               SameBytes(feedback, expected.data(), found.data(), static_cast<std::uint32_t>(expected.size()), 0),
               "DSP EEPROM content equals the file", "DSP EEPROM content differs from the file!");
}

Outcome CompareBoard(const BoardTarget& board, IFile& file) {
  IFeedback& feedback = board.link.feedback;
  BoardImagePlan plan;
  const Outcome planned = PlanBoardImage(board, file, &plan);
  // Passed on as it is, since ChooseImageStart may end the plan with an outcome other than Failed.
  if (planned != Outcome::Succeeded) return planned;
  // The class-0 question is about writing; a comparison takes the placement as it is.
  feedback.SetProgressRange(0, static_cast<int>(plan.length - plan.first));
  feedback.SetStatusText("Comparing the Board-EEPROM with the file...");
  const ReadBack result = CompareBoardImage(board, plan);
  if (result == ReadBack::ReadFailed) return Unread(feedback, "Reading Board-EEPROM failed!!!");
  return Ended(feedback, result == ReadBack::Equal, "Board-EEPROM content equals the file",
               "Board-EEPROM content differs from the file!");
}

}  // namespace

Outcome CompareEepromWithFile(const JobSettings& settings, const JobServices& services, const std::string& path) {
  std::unique_ptr<IFile> file = services.files.OpenRead(path);
  // Checked before the target is built, as both paths dereference the file.
  if (!file) {
    ShowFileError(services, "File can't be opened");
    return Outcome::Failed;
  }
  const BoardTarget board = BoardTargetOf(settings, services.feedback, services.pause);
  // The channel decoder needs just the link, so the board size and placement rules don't apply to
  // it. The file stays owned here and outlives either call.
  if (settings.kind == EepromKind::ChannelDecoder) return CompareChannelDecoder(board.link, *file);
  return CompareBoard(board, *file);
}
