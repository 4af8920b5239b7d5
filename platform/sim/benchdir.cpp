#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sim/benchfile.h"
#include "platform/sim/benchimpl.h"
#include "platform/sim/devices.h"

namespace sim {
namespace {

constexpr const char* kDescriptionName = "bench.json";
constexpr std::size_t kMaxBoardEeprom = 4 * 1024 * 1024;

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

// Images must fit their EEPROMs exactly: a file of another size is a
// description fault, never something to pad or cut.
bool LoadImage(const std::string& dir, const std::string& file, const std::string& where,
               const std::string& name, std::size_t minSize, std::size_t maxSize,
               std::vector<std::uint8_t>* image, std::string* error) {
  const std::string path = JoinPath(dir, name);
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    *error = file + ": " + where + ": cannot read " + path;
    return false;
  }
  if (bytes.size() < minSize || bytes.size() > maxSize) {
    const std::string want = minSize == maxSize ? std::to_string(minSize)
                                                : std::to_string(minSize) + " to " + std::to_string(maxSize);
    *error = file + ": " + where + ": " + path + " holds " + std::to_string(bytes.size()) +
             " bytes, not " + want;
    return false;
  }
  image->assign(bytes.begin(), bytes.end());
  return true;
}

std::string DeviceId(const BoardConfig& board) {
  const std::size_t d = board.devicePath.find("dev_");
  return d == std::string::npos ? std::string() : board.devicePath.substr(d + 4, 4);
}

// The default boards with one pair of image files each.
bool WriteDefaultBench(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  BenchDescription description;
  description.boards = Bench::DefaultBoards();
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const BoardConfig& board = description.boards[i];
    const std::string id = std::to_string(i) + "-" + DeviceId(board);
    description.files.push_back({"board" + id + ".bin", "dsp" + id + ".bin"});
    for (const auto& [name, image] : {std::make_pair(description.files.back().boardImage, &board.boardEeprom),
                                      std::make_pair(description.files.back().dspImage, &board.dspEeprom)}) {
      if (!Store::WriteImage(JoinPath(dir, name), *image)) {
        *error = JoinPath(dir, name) + ": cannot write the default image";
        return false;
      }
    }
  }
  // The description last: until it stands, the folder is still an empty bench.
  const std::string text = DescribeBench(description);
  const std::string path = JoinPath(dir, kDescriptionName);
  if (!Store::WriteImage(path, std::vector<std::uint8_t>(text.begin(), text.end()))) {
    *error = path + ": cannot write the bench description";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Bench> Bench::OpenDir(const std::string& dir, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  const std::string file = JoinPath(dir, kDescriptionName);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !WriteDefaultBench(dir, error)) return nullptr;

  std::string text;
  if (!ReadFile(file, &text)) {
    *error = file + ": cannot be read";
    return nullptr;
  }
  BenchDescription description;
  if (!ParseBench(text, file, &description, error)) return nullptr;
  for (std::size_t i = 0; i < description.boards.size(); ++i) {
    const std::string where = "boards[" + std::to_string(i) + "]";
    BoardConfig& board = description.boards[i];
    const ImageFiles& files = description.files[i];
    if (!LoadImage(dir, file, where + ".boardImage", files.boardImage, 1, kMaxBoardEeprom,
                   &board.boardEeprom, error) ||
        !LoadImage(dir, file, where + ".dspImage", files.dspImage, kDspEepromSize, kDspEepromSize,
                   &board.dspEeprom, error)) {
      return nullptr;
    }
  }

  auto bench = std::make_unique<Bench>();
  for (BoardConfig& board : description.boards) bench->AddBoard(std::move(board));
  bench->m_impl->store = std::make_unique<Store>(dir, std::move(description.files));
  return bench;
}

}  // namespace sim
