#include "workflows/program.h"

#include <memory>
#include <string>
#include <vector>

#include "board/boardpath.h"
#include "board/boardsize.h"
#include "board/programrules.h"
#include "board/readeeprom.h"
#include "board/writeeeprom.h"
#include "chdec/dspeeprom.h"
#include "chdec/imageheader.h"
#include "driver/feedback.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"

namespace {

bool ReadWholeFile(IFile& file, std::uint8_t* buffer, std::uint32_t length) {
  std::uint32_t done = 0;
  while (done < length) {
    const std::int64_t n = file.Read(buffer + done, length - done);
    if (n <= 0) return false;
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

Outcome ProgramChannelDecoder(const DeviceLink& link, IFile& file) {
  IFeedback& feedback = link.feedback;
  const ChDecHeader header = ChDecHeaderCheck(feedback, file);
  if (header.verdict != ChDecHeaderVerdict::Accepted) return Outcome::Failed;
  const std::uint32_t imageLength = header.imageLength;
  if (!file.Seek(0)) {
    feedback.ShowError("File can't be read");
    return Outcome::Failed;
  }
  feedback.SetProgressRange(0, static_cast<int>(imageLength));
  feedback.SetProgressPos(0);
  feedback.SetStatusText("Programming the EEPROM...");
  feedback.EnableTransferButtons(false);
  const bool written = WriteDspEeprom(link, file, imageLength);
  file.Close();
  if (!written) {
    feedback.SetProgressPos(0);
    feedback.SetStatusText("Writing to EEPROM failed!!!");
    feedback.EnableTransferButtons(true);
    return Outcome::Failed;
  }
  feedback.SetStatusText("EEPROM content successfully written to EEPROM!");
  feedback.EnableTransferButtons(true);
  feedback.ShowMessage("Please reboot the system to feed the new settings into the channel decoder!",
                   nullptr, ui::MB_ICONEXCLAMATION);
  return Outcome::Succeeded;
}

// Ends a board write or read-back that failed after the buttons went off.
Outcome FailBoardTransfer(IFeedback& feedback, const char* status) {
  feedback.SetProgressPos(0);
  feedback.SetStatusText(status);
  feedback.EnableTransferButtons(true);
  return Outcome::Failed;
}

// Reads back only what the write sent, image bytes `first`..length-1 at
// EEPROM addresses start + first on, and compares them.
bool VerifyBoardImage(const BoardTarget& board, const std::vector<std::uint8_t>& image,
                      std::uint32_t length, std::uint32_t start, std::uint32_t first,
                      bool* readFailed) {
  const std::uint32_t count = length - first;
  std::vector<std::uint8_t> readBack(count);
  *readFailed = !ReadBoardRange(board, readBack.data(), start + first, count);
  if (*readFailed) return false;
  std::uint32_t differing = 0, firstAddress = 0;
  std::uint8_t expected = 0, found = 0;
  for (std::uint32_t j = 0; j < count; ++j) {
    if (image[first + j] == readBack[j]) continue;
    if (differing++ == 0) {
      firstAddress = start + first + j;
      expected = image[first + j];
      found = readBack[j];
    }
  }
  if (differing) board.link.feedback.OnVerifyMismatch(firstAddress, expected, found, differing);
  return differing == 0;
}

// Every refusal before the one question, so that the user never confirms
// a write that is then refused. Succeeded with the image read and placed.
Outcome PlaceBoardImage(const BoardTarget& board, IFile& file, std::uint32_t size,
                        std::vector<std::uint8_t>* image, std::uint32_t* length,
                        ImagePlacement* placement, std::uint32_t* first) {
  IFeedback& feedback = board.link.feedback;
  const std::int64_t fileLength = file.Length();
  if (fileLength < 0) {
    feedback.ShowError("File can't be read");
    return Outcome::Failed;
  }
  // Writing past the selected size would run beyond the EEPROM.
  if (static_cast<std::uint64_t>(fileLength) > size) {
    feedback.ShowError("The image file (" + std::to_string(fileLength) +
                   " bytes) is larger than the selected EEPROM size (" + std::to_string(size) +
                   " bytes)!\nDownload canceled!");
    return Outcome::Failed;
  }
  if (fileLength == 0) {
    feedback.ShowError("Nothing to write: the image file is empty!\nDownload canceled!");
    return Outcome::Failed;
  }
  *length = static_cast<std::uint32_t>(fileLength);
  image->assign(size, 0);
  if (!ReadWholeFile(file, image->data(), *length)) {
    feedback.ShowError("File can't be read");
    return Outcome::Failed;
  }

  const Outcome chosen = ChooseImageStart(board, image->data(), *length, placement);
  if (chosen != Outcome::Succeeded) return chosen;
  if (std::uint64_t{placement->start} + *length > size) {
    feedback.ShowError("The image (" + std::to_string(*length) + " bytes) does not fit into the " +
                   std::to_string(size) + "-byte EEPROM at address " +
                   std::to_string(placement->start) + "!\nDownload canceled!");
    return Outcome::Failed;
  }
  *first = LeftOutBytes(board.path, placement->start, *length);
  if (*first >= *length) {
    feedback.ShowError("Nothing to write: the whole image lies in the protected PCI configuration "
                   "space (first 16 bytes).\nCheck \"Override PCI config. space\" to write it.");
    return Outcome::Failed;
  }
  return ConfirmImageStart(feedback, *placement);
}

Outcome ProgramBoard(const BoardTarget& board, bool verify, IFile& file) {
  IFeedback& feedback = board.link.feedback;
  if (RefuseBoardSize(board)) return Outcome::Failed;
  const std::uint32_t size = static_cast<std::uint32_t>(board.size);
  std::vector<std::uint8_t> image;
  std::uint32_t length = 0, first = 0;
  ImagePlacement placement;
  const Outcome placed = PlaceBoardImage(board, file, size, &image, &length, &placement, &first);
  if (placed != Outcome::Succeeded) return placed;
  const std::uint32_t start = placement.start;

  feedback.SetProgressRange(0, static_cast<int>(size));
  feedback.SetStatusText("Programming the Board-EEPROM...");
  feedback.EnableTransferButtons(false);
  if (!WriteBoardEEPROM(board, image.data(), length, start))
    return FailBoardTransfer(feedback, "Writing to Board-EEPROM failed!!!");

  if (verify) {
    feedback.SetStatusText("Verifying written data...");
    bool readFailed = false;
    if (!VerifyBoardImage(board, image, length, start, first, &readFailed)) {
      if (readFailed) return FailBoardTransfer(feedback, "Reading Board-EEPROM failed!!!");
      feedback.SetStatusText("Verifying written data failed!");
      feedback.EnableTransferButtons(true);
      feedback.ShowError("Verifying failed!");
      return Outcome::Failed;
    }
  }
  feedback.SetStatusText("Board-EEPROM content successfully written to EEPROM!");
  feedback.EnableTransferButtons(true);
  feedback.ShowMessage("Please reboot the system to apply the new settings!", nullptr,
                   ui::MB_ICONEXCLAMATION);
  return Outcome::Succeeded;
}

}  // namespace

Outcome ProgramEepromFromFile(const JobSettings& settings, const JobServices& services,
                              const std::string& path) {
  std::unique_ptr<IFile> file = services.files.OpenRead(path);
  if (!file) {
    services.feedback.ShowError("File can't be opened");
    return Outcome::Failed;
  }
  const BoardTarget board = BoardTargetOf(settings, services.feedback, services.pause);
  if (settings.kind == EepromKind::ChannelDecoder) return ProgramChannelDecoder(board.link, *file);
  return ProgramBoard(board, settings.verify, *file);
}
