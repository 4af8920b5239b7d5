/*
 * Reads and writes files through C stdio streams and does the folder operations with
 * std::filesystem. Creating, reading and temporary files share one helper, which turns a failed
 * fopen into a null pointer, so a caller that gets an object holds an open stream. Failures come
 * back as null, false or -1, and the filesystem calls take an error_code so that a system error is
 * reported this way instead of thrown.
 */
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file.h"

namespace {

class StdFile : public IFile {
 public:
  StdFile(std::FILE* f, std::string path) : m_file(f), m_path(std::move(path)) {}
  ~StdFile() override { Close(); }

  std::int64_t Read(void* buffer, std::uint32_t count) override {
    if (!m_file) return -1;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    // A short count alone is the end of the file: asking for 10 bytes with 4 left gives 4, and the
    // next call gives 0.
    if (n < count && std::ferror(m_file)) return -1;
    return static_cast<std::int64_t>(n);
  }
  bool Write(const void* buffer, std::uint32_t count) override {
    if (!m_file) return false;
    return std::fwrite(buffer, 1, count, m_file) == count;
  }
  bool Seek(std::uint64_t offset) override {
    if (!m_file) return false;
    return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0;
  }
  std::int64_t Length() override {
    if (!m_file) return -1;
    // The position is put back afterwards, so a caller may ask for the length between two reads.
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end;
  }
  bool Close() override {
    if (!m_file) return false;
    const bool ok = std::fclose(m_file) == 0;
    // Null marks the stream as closed: a second Close returns false, and the destructor does not
    // call fclose again.
    m_file = nullptr;
    return ok;
  }
  const std::string& Path() const override { return m_path; }

 private:
  std::FILE* m_file;
  std::string m_path;
};

std::unique_ptr<IFile> Open(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) return nullptr;
  return std::make_unique<StdFile>(f, path);
}

}  // namespace

std::unique_ptr<IFile> StdFileSystem::Create(const std::string& path) { return Open(path, "w+b"); }

std::unique_ptr<IFile> StdFileSystem::CreateTempNextTo(const std::string& target) {
  const std::filesystem::path dir = std::filesystem::path(target).parent_path();
  const std::string base = std::filesystem::path(target).filename().string();
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = "." + base + "." + std::to_string(pick() % 1000000) + ".tmp";
    const std::string path = (dir / name).string();
    // "x": fails when the name is taken, so nothing is ever overwritten.
    if (auto f = Open(path, "w+bx")) return f;
    // Only a taken name is worth another try. If nothing has that name, the open failed for
    // another cause, which a new name would not cure.
    if (Exists(path)) continue;
    return nullptr;
  }
  return nullptr;
}

std::unique_ptr<IFile> StdFileSystem::OpenRead(const std::string& path) {
  std::error_code ec;
  // On some systems fopen opens a folder for reading and only the reads fail.
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  return Open(path, "rb");
}

bool StdFileSystem::Delete(const std::string& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

bool StdFileSystem::Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

bool StdFileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
