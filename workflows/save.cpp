#include "workflows/save.h"

#include <memory>
#include <vector>

#include "board/readeeprom.h"
#include "board/boardsize.h"
#include "chdec/dspeeprom.h"
#include "driver/host.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"

namespace {

// Reads into `file`; true when every byte is there.
bool ReadSelectedEeprom(IOperationHost& host, IFile& file) {
  if (host.EepromKind() == 1) {
    host.SetProgressRange(0, static_cast<int>(kDspEepromSize));
    host.SetStatusText("Reading from DSP-EEPROM...");
    return ReadDspEeprom(host, file);
  }
  const int size = host.EepromSize();
  host.SetProgressRange(0, size);
  host.SetStatusText("Reading from Board-EEPROM...");
  // The I2C path reads into memory as well; the device-access path does not.
  std::vector<std::uint8_t> buffer;
  if (host.IsI2CSelected()) buffer.resize(static_cast<std::size_t>(size));
  return ReadBoardEEPROM(host, buffer.empty() ? nullptr : buffer.data(),
                         static_cast<std::uint32_t>(size), &file);
}

// Closes the finished file and puts it in place of `path`.
bool StoreFile(IOperationHost& host, std::unique_ptr<IFile> file, const std::string& path) {
  const std::string temp = file->Path();
  if (!file->Close() || !host.Files().Rename(temp, path)) {
    host.Files().Delete(temp);
    host.ShowError("File can't be written");
    return false;
  }
  return true;
}

}  // namespace

Outcome SaveEepromToFile(IOperationHost& host, const std::string& path) {
  const bool dsp = host.EepromKind() == 1;
  if (!dsp && RefuseBoardSize(host)) return Outcome::Failed;

  std::unique_ptr<IFile> file = host.Files().CreateTempNextTo(path);
  if (!file) {
    host.ShowError("File can't be created");
    return Outcome::Failed;
  }
  host.SetProgressPos(0);
  host.EnableTransferButtons(false);

  const bool read = ReadSelectedEeprom(host, *file);
  bool stored = false;
  if (read) {
    stored = StoreFile(host, std::move(file), path);
  } else {
    const std::string temp = file->Path();
    file->Close();
    host.Files().Delete(temp);
  }
  if (stored) {
    host.SetStatusText(dsp ? "DSP EEPROM content successfully stored to file!"
                           : "Board EEPROM content successfully stored to file!");
  } else {
    host.SetProgressPos(0);
    host.SetStatusText(dsp ? "Reading out DSP EEPROM content failed!!!"
                           : "Reading out Board EEPROM content failed!!!");
  }
  host.EnableTransferButtons(true);
  return stored ? Outcome::Succeeded : Outcome::Failed;
}
