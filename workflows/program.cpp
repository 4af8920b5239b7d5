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
#include "driver/host.h"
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

// Reads back only what the write sent, image bytes `first`..length-1 at
// EEPROM addresses start + first on, and compares them.
bool VerifyBoardImage(IOperationHost& host, const std::vector<std::uint8_t>& image,
                      std::uint32_t length, std::uint32_t start, std::uint32_t first,
                      bool* readFailed) {
  const std::uint32_t count = length - first;
  std::vector<std::uint8_t> readBack(count);
  *readFailed = !ReadBoardRange(host, readBack.data(), start + first, count);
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
  if (differing) host.OnVerifyMismatch(firstAddress, expected, found, differing);
  return differing == 0;
}

// Every refusal before the one question, so that the user never confirms
// a write that is then refused. Succeeded with the image read and placed.
Outcome PlaceBoardImage(IOperationHost& host, IFile& file, std::uint32_t size,
                        std::vector<std::uint8_t>* image, std::uint32_t* length,
                        ImagePlacement* placement, std::uint32_t* first) {
  const std::int64_t fileLength = file.Length();
  if (fileLength < 0) {
    host.ShowError("File can't be read");
    return Outcome::Failed;
  }
  // Writing past the selected size would run beyond the EEPROM.
  if (static_cast<std::uint64_t>(fileLength) > size) {
    host.ShowError("The image file (" + std::to_string(fileLength) +
                   " bytes) is larger than the selected EEPROM size (" + std::to_string(size) +
                   " bytes)!\nDownload canceled!");
    return Outcome::Failed;
  }
  if (fileLength == 0) {
    host.ShowError("Nothing to write: the image file is empty!\nDownload canceled!");
    return Outcome::Failed;
  }
  *length = static_cast<std::uint32_t>(fileLength);
  image->assign(size, 0);
  if (!ReadWholeFile(file, image->data(), *length)) {
    host.ShowError("File can't be read");
    return Outcome::Failed;
  }

  const Outcome chosen = ChooseImageStart(host, image->data(), *length, placement);
  if (chosen != Outcome::Succeeded) return chosen;
  if (std::uint64_t{placement->start} + *length > size) {
    host.ShowError("The image (" + std::to_string(*length) + " bytes) does not fit into the " +
                   std::to_string(size) + "-byte EEPROM at address " +
                   std::to_string(placement->start) + "!\nDownload canceled!");
    return Outcome::Failed;
  }
  *first = LeftOutBytes(ChooseBoardPath(host), placement->start, *length);
  if (*first >= *length) {
    host.ShowError("Nothing to write: the whole image lies in the protected PCI configuration "
                   "space (first 16 bytes).\nCheck \"Override PCI config. space\" to write it.");
    return Outcome::Failed;
  }
  return ConfirmImageStart(host, *placement);
}

Outcome ProgramBoard(IOperationHost& host, IFile& file) {
  if (RefuseBoardSize(host)) return Outcome::Failed;
  const std::uint32_t size = static_cast<std::uint32_t>(host.EepromSize());
  std::vector<std::uint8_t> image;
  std::uint32_t length = 0, first = 0;
  ImagePlacement placement;
  const Outcome placed = PlaceBoardImage(host, file, size, &image, &length, &placement, &first);
  if (placed != Outcome::Succeeded) return placed;
  const std::uint32_t start = placement.start;

  host.SetProgressRange(0, static_cast<int>(size));
  host.SetStatusText("Programming the Board-EEPROM...");
  host.EnableTransferButtons(false);
  if (!WriteBoardEEPROM(host, image.data(), length, start))
    return FailBoardTransfer(host, "Writing to Board-EEPROM failed!!!");

  if (host.IsVerifyChecked()) {
    host.SetStatusText("Verifying written data...");
    bool readFailed = false;
    if (!VerifyBoardImage(host, image, length, start, first, &readFailed)) {
      if (readFailed) return FailBoardTransfer(host, "Reading Board-EEPROM failed!!!");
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
