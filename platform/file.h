#pragma once
#include <cstdint>
#include <memory>
#include <string>

// An open file. Every operation reports failure by its result; nothing throws.
class IFile {
 public:
  virtual ~IFile() = default;
  // Bytes read (0 at the end), or -1 on a read error.
  virtual std::int64_t Read(void* buffer, std::uint32_t count) = 0;
  // Writes all `count` bytes at the current position; false on any error.
  virtual bool Write(const void* buffer, std::uint32_t count) = 0;
  // Moves to an absolute offset; false on error.
  virtual bool Seek(std::uint64_t offset) = 0;
  // Length in bytes, or -1 when it cannot be had.
  virtual std::int64_t Length() = 0;
  // Flushes and closes; false when buffered data could not be written.
  // Further calls fail. The destructor closes an open file.
  virtual bool Close() = 0;
  virtual const std::string& Path() const = 0;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Creates or truncates, for reading and writing.
  virtual std::unique_ptr<IFile> Create(const std::string& path) = 0;
  // Creates a new file that did not exist, next to `target` (same folder),
  // with a name of its own; null when none can be made.
  virtual std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) = 0;
  virtual std::unique_ptr<IFile> OpenRead(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // Replaces `to` with `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

// The machine's own files.
class StdFileSystem : public IFileSystem {
 public:
  std::unique_ptr<IFile> Create(const std::string& path) override;
  std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) override;
  std::unique_ptr<IFile> OpenRead(const std::string& path) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
};
