#include "platform/sim/store.h"

#include <filesystem>
#include <iostream>

#include "platform/file.h"
#include "platform/sim/devices.h"

namespace sim {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // The system's own separator, so that paths read as the user's do.
  return (std::filesystem::u8path(dir) / std::filesystem::u8path(name)).u8string();
}

std::unique_ptr<Store> Store::Lock(const std::string& dir, bool alone, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = dir + ": " + (ec ? ec.message() : std::string("is not a folder"));
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(dir, alone));
  if (!store->Hold(error)) return nullptr;
  return store;
}

bool Store::Hold(std::string* error) {
  if (m_lock.Valid()) return true;
  bool busy = false;
  std::string fault;
  m_lock = regular::Hold(m_dir, JoinPath(m_dir, kDescriptionName), m_alone, &busy, &fault);
  if (busy) fault = m_dir + ": the bench is in use by another process";
  if (!fault.empty()) *error = fault;
  return fault.empty();
}

bool Store::OpenImages(const ImageFiles& names, std::size_t maxBoardImage, BoardConfig* board,
                       const std::string& where, std::string* error) {
  struct Wanted {
    const char* key;
    const std::string& name;
    std::vector<std::uint8_t>& bytes;
    std::size_t minSize, maxSize;
  };
  const Wanted wanted[] = {{"boardImage", names.boardImage, board->boardEeprom, 1, maxBoardImage},
                           {"dspImage", names.dspImage, board->dspEeprom, kDspEepromSize, kDspEepromSize}};
  std::array<Image, 2> images;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Wanted& w = wanted[i];
    const std::string path = JoinPath(m_dir, w.name);
    std::string fault;
    regular::Fd fd = regular::Open(path, m_alone, &fault);
    if (fd.Valid() && regular::ReadAll(fd, path, w.maxSize, &w.bytes, &fault) && w.bytes.size() < w.minSize) {
      // Images must fit their EEPROMs exactly: a file of another size is a
      // bench fault, never something to pad or cut.
      fault = path + ": holds " + std::to_string(w.bytes.size()) + " bytes, not " +
              (w.minSize == w.maxSize ? std::to_string(w.minSize) : "1 to " + std::to_string(w.maxSize));
    }
    if (!fault.empty()) {
      *error = where + "." + w.key + ": " + fault;
      return false;
    }
    images[i] = Image{path, std::move(fd)};
  }
  m_images.push_back(std::move(images));
  return true;
}

std::vector<std::string> Store::OwnFiles() const {
  std::vector<std::string> files = {JoinPath(m_dir, kDescriptionName)};
  for (const std::array<Image, 2>& images : m_images)
    for (const Image& image : images) files.push_back(image.path);
  return files;
}

bool Store::Write(std::size_t board, Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes,
                  std::uint32_t count) {
  if (board >= m_images.size()) return true;  // added after opening: not part of the folder
  const Image& image = m_images[board][eeprom == Eeprom::Board ? 0 : 1];
  std::string error;
  if (regular::WriteAt(image.fd, image.path, address, bytes, count, &error)) return true;
  std::cerr << error << '\n';
  return false;
}

bool Store::WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  StdFileSystem files([error](const std::string& fault) { *error = fault; });
  std::unique_ptr<IFile> temp = files.CreateTempNextTo(path);
  if (!temp) return false;
  const std::string tempPath = temp->Path();
  if (temp->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) && temp->Close() &&
      files.Rename(tempPath, path)) {
    return true;
  }
  files.Delete(tempPath);
  return false;
}

}  // namespace sim
