// SPDX-License-Identifier: MIT
#include <algorithm>
#include <filesystem>

#include "platform/file.h"
#include "platform/sim/benchfile.h"
#include "platform/sim/benchimpl.h"
#include "platform/sim/devices.h"

namespace sim {
namespace {

constexpr const char* kDescriptionName = Store::kDescriptionName;
constexpr std::size_t kMaxBoardEeprom = std::size_t{4} * 1024 * 1024;
// Far above any description of a few boards, far below harm.
constexpr std::size_t kMaxDescription = std::size_t{1024} * 1024;

std::string DeviceId(const BoardConfig& board) {
  const std::size_t d = board.devicePath.find("dev_");
  return d == std::string::npos ? std::string() : board.devicePath.substr(d + 4, 4);
}

BenchDescription DefaultDescription() {
  BenchDescription description;
  description.boards = Bench::DefaultBoards();
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const std::string id = std::to_string(i) + "-" + DeviceId(description.boards[i]);
    description.files.push_back({"board" + id + ".bin", "dsp" + id + ".bin"});
  }
  return description;
}

std::vector<std::string> OwnNames(const BenchDescription& description) {
  std::vector<std::string> names = {kDescriptionName};
  for (const ImageFiles& files : description.files) {
    names.push_back(files.boardImage);
    names.push_back(files.dspImage);
  }
  return names;
}

// Temporary files of our own names that a run ended hard has left.
void RemoveLeftovers(const std::string& dir, const std::vector<std::string>& names) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    for (const std::string& own : names) {
      if (StdFileSystem::IsTempNameOf(name, own)) std::filesystem::remove(entry.path(), ec);
    }
  }
}

// A bench is made only where it overwrites nothing.
bool CheckEmpty(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name != Store::kLockName) names.push_back(name);
  }
  if (ec) {
    *error = dir + ": " + ec.message();
    return false;
  }
  if (names.empty()) return true;
  std::sort(names.begin(), names.end());
  constexpr std::size_t kShown = 3;
  std::string found;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) found += (i ? ", " : "") + names[i];
  if (names.size() > kShown) found += " and " + std::to_string(names.size() - kShown) + " more";
  *error = dir + ": holds " + found + " but no " + kDescriptionName + "; a new bench is made only in an empty folder";
  return false;
}

// The default boards with one pair of image files each.
bool WriteDefaultBench(const std::string& dir, std::string* error) {
  const BenchDescription description = DefaultDescription();
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const BoardConfig& board = description.boards[i];
    if (!Store::WriteWhole(JoinPath(dir, description.files[i].boardImage), board.boardEeprom, error) ||
        !Store::WriteWhole(JoinPath(dir, description.files[i].dspImage), board.dspEeprom, error)) {
      return false;
    }
  }
  // The description last: until it stands, the folder holds no bench.
  const std::string text = DescribeBench(description);
  return Store::WriteWhole(JoinPath(dir, kDescriptionName), std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

// Names that differ may still be one file, through a link: each image and
// the description must be a file of its own. Told by the files as they
// were opened, whatever their names lead to now.
bool DistinctFiles(const std::string& file, const FileIdentity& described, const std::vector<BoardImages*>& images,
                   std::string* error) {
  std::vector<std::pair<std::string, FileIdentity>> seen = {{kDescriptionName, described}};
  const auto distinct = [&](const std::string& where, const BoardImages& board, Eeprom eeprom) {
    FileIdentity identity;
    if (!regular::IdentityOf(board.Descriptor(eeprom), board.Path(eeprom), &identity, error)) return false;
    for (const auto& [other, known] : seen)
      if (known == identity) {
        *error = file + ": " + where + ": names the same file as " + other;
        return false;
      }
    seen.emplace_back(where, identity);
    return true;
  };
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string where = "boards[" + std::to_string(i) + "].";
    if (!distinct(where + "boardImage", *images[i], Eeprom::Board) ||
        !distinct(where + "dspImage", *images[i], Eeprom::Dsp))
      return false;
  }
  return true;
}

// The description, and which file it was read from.
bool ReadDescription(const std::string& path, BenchDescription* description, FileIdentity* identity,
                     std::string* error) {
  regular::Fd fd = regular::Open(path, false, error);
  std::vector<std::uint8_t> bytes;
  if (!fd.Valid() || !regular::ReadAll(fd, path, kMaxDescription, &bytes, error) ||
      !regular::IdentityOf(fd, path, identity, error))
    return false;
  return ParseBench(std::string(bytes.begin(), bytes.end()), path, description, error);
}

}  // namespace

std::unique_ptr<Bench> Bench::OpenDir(const std::string& dir, std::string* error, Access access,
                                      const FaultHook& onFault) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::string file = JoinPath(dir, kDescriptionName);
  const auto described = [&file] {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  };
  // A bench being made is written: that run holds the folder alone.
  const bool alone = access == Access::ReadWrite || !described();
  std::unique_ptr<Store> store = Store::Lock(dir, alone, error);
  if (!store) return nullptr;
  if (!described()) {
    // What a creation ended hard has left is ours; the default boards are
    // built only here, where they are written.
    RemoveLeftovers(dir, OwnNames(DefaultDescription()));
    if (!CheckEmpty(dir, error) || !WriteDefaultBench(dir, error)) return nullptr;
  }
  // Where Lock could hold only the making: a new bench, or one that another
  // process finished making in between.
  if (!store->Hold(error)) return nullptr;

  BenchDescription description;
  FileIdentity descriptionFile;
  if (!ReadDescription(file, &description, &descriptionFile, error)) return nullptr;
  if (alone) RemoveLeftovers(dir, OwnNames(description));
  std::vector<BoardImages*> images;
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const std::string where = file + ": boards[" + std::to_string(i) + "]";
    images.push_back(store->OpenImages(description.files[i], kMaxBoardEeprom, where, onFault, error));
    if (!images.back()) return nullptr;
  }
  if (!DistinctFiles(file, descriptionFile, images, error)) return nullptr;

  auto bench = std::make_unique<Bench>();
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    bench->AddBoard(std::move(description.boards[i])).KeepIn(*images[i]);
  }
  bench->virtualTime = description.virtualTime;
  bench->m_impl->store = std::move(store);
  return bench;
}

}  // namespace sim
