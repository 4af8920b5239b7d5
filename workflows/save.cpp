// SPDX-License-Identifier: MIT
#include "workflows/save.h"

#include <memory>
#include <vector>

#include "board/boardsize.h"
#include "board/readeeprom.h"
#include "chdec/dspeeprom.h"
#include "driver/feedback.h"
#include "driver/stoptext.h"
#include "platform/file.h"
#include "workflows/filefault.h"

namespace {

// Reads into `file`; Done or NotRestored when every byte is there.
DspTransfer ReadSelectedEeprom(EepromKind kind, const BoardTarget& board, IFile& file) {
  IFeedback& feedback = board.link.feedback;
  if (kind == EepromKind::ChannelDecoder) {
    feedback.SetProgressRange(0, static_cast<int>(kDspEepromSize));
    feedback.SetStatusText("Reading from DSP-EEPROM...");
    return ReadDspEeprom(board.link, file);
  }
  const int size = board.size;
  feedback.SetProgressRange(0, size);
  feedback.SetStatusText("Reading from Board-EEPROM...");
  // The I2C path reads into memory as well; the device-access path does not.
  std::vector<std::uint8_t> buffer;
  // A failed allocation ends here, before any byte is read. On the device-access path the buffer
  // stays empty and ReadBoardEEPROM gets a null pointer.
  if (board.path.i2c && !AllocateBuffer(feedback, &buffer, static_cast<std::size_t>(size))) return DspTransfer::Failed;
  // The bool result maps to Done or Failed, so NotRestored can come only from the decoder branch.
  return ReadBoardEEPROM(board, buffer.empty() ? nullptr : buffer.data(), static_cast<std::uint32_t>(size), &file)
             ? DspTransfer::Done
             : DspTransfer::Failed;
}

// Closes the finished file and puts it in place of `path`.
bool StoreFile(const JobServices& services, std::unique_ptr<IFile> file, const std::string& path) {
  const std::string temp = file->Path();
  // Close comes first and its result counts, since buffered data can still fail to reach the disk
  // there. A failed Close skips the rename, so what stood at path stays as it was.
  if (!file->Close() || !services.files.Rename(temp, path)) {
    services.files.Delete(temp);
    ShowFileError(services, "File can't be written");
    return false;
  }
  return true;
}

}  // namespace

// Works in two steps, reading into a temporary file and then moving it to path; the status text
// and the outcome at the end are chosen from both results, read and stored.
Outcome SaveEepromToFile(const JobSettings& settings, const JobServices& services, const std::string& path) {
  IFeedback& feedback = services.feedback;
  const BoardTarget board = BoardTargetOf(settings, feedback, services.pause, services.stop);
  const bool dsp = settings.kind == EepromKind::ChannelDecoder;
  // Refused before the temporary file exists, so there is nothing to clean up.
  if (!dsp && RefuseBoardReadSize(board)) return Outcome::Failed;
  std::unique_ptr<IFile> file = services.files.CreateTempNextTo(path);
  if (!file) {
    ShowFileError(services, "File can't be created");
    return Outcome::Failed;
  }
  feedback.SetProgressPos(0);
  feedback.EnableTransferButtons(false);
  const DspTransfer read = ReadSelectedEeprom(settings.kind, board, *file);
  bool stored = false;
  if (read != DspTransfer::Failed) {
    // NotRestored is stored too, as its bytes are complete. Ownership moves to StoreFile, so file
    // must not be used after this.
    stored = StoreFile(services, std::move(file), path);
  } else {
    // The name is fetched while the file is still open, then the partial file is closed and
    // deleted; path itself was never touched.
    const std::string temp = file->Path();
    file->Close();
    services.files.Delete(temp);
  }
  // All 32 KiB were read: the file is good, but the run must not end as a
  // success while the decoder may be left switched.
  if (stored && read == DspTransfer::NotRestored) {
    feedback.SetStatusText(
        "DSP EEPROM content stored to file, but the channel decoder's settings could not be restored!");
  } else if (stored) {
    feedback.SetStatusText(dsp ? "DSP EEPROM content successfully stored to file!"
                               : "Board EEPROM content successfully stored to file!");
  } else if (board.link.Stopped()) {
    feedback.SetProgressPos(0);
    const std::uint32_t total = dsp ? kDspEepromSize : static_cast<std::uint32_t>(board.size);
    feedback.SetStatusText(StoppedReadText("Saving", services.stop->Done(), total, "no file was kept"));
  } else {
    feedback.SetProgressPos(0);
    feedback.SetStatusText(dsp ? "Reading out DSP EEPROM content failed!!!"
                               : "Reading out Board EEPROM content failed!!!");
  }
  feedback.EnableTransferButtons(true);
  // Success needs both a stored file and a read that ended as Done; a decoder file saved after
  // NotRestored still returns Failed.
  return stored && read == DspTransfer::Done ? Outcome::Succeeded : Outcome::Failed;
}
