#include "platform/sim/store.h"

#include <filesystem>
#include <iostream>

namespace sim {

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // The system's own separator, so that paths read as the user's do.
  return (std::filesystem::u8path(dir) / std::filesystem::u8path(name)).u8string();
}

Store::Store(std::string dir, std::vector<ImageFiles> files)
    : m_dir(std::move(dir)), m_names(std::move(files)) {}

bool Store::WriteImage(const std::string& path, const std::vector<std::uint8_t>& image) {
  StdFileSystem files;
  std::unique_ptr<IFile> temp = files.CreateTempNextTo(path);
  if (!temp) return false;
  const std::string tempPath = temp->Path();
  const bool written = temp->Write(image.data(), static_cast<std::uint32_t>(image.size())) && temp->Close();
  if (!written || !files.Rename(tempPath, path)) {
    files.Delete(tempPath);
    return false;
  }
  return true;
}

void Store::Save(const Board& board) {
  const auto index = static_cast<std::size_t>(board.Index());
  if (index >= m_names.size()) return;  // added after opening: not part of the folder
  const ImageFiles& names = m_names[index];
  for (const auto& [name, image] : {std::make_pair(names.boardImage, &board.Config().boardEeprom),
                                    std::make_pair(names.dspImage, &board.Config().dspEeprom)}) {
    const std::string path = JoinPath(m_dir, name);
    if (!WriteImage(path, *image)) {
      std::cerr << path << ": cannot write the image\n";
    }
  }
}

}  // namespace sim
