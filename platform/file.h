// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/fileidentity.h"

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
  // "PATH: reason" of the last call that failed; empty when it cannot tell.
  virtual std::string LastFault() const { return std::string(); }
};

// Reads exactly `count` bytes from the current position. False when the
// file fails or ends first, with *fault saying which: the file's own fault,
// or "PATH: the file ended after N of M bytes".
bool ReadExactly(IFile& file, std::uint8_t* buffer, std::uint32_t count, std::string* fault);

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Creates or truncates, for reading and writing.
  virtual std::unique_ptr<IFile> Create(const std::string& path) = 0;
  // Creates a new file that did not exist, next to `target` (same folder),
  // with a name of its own, for Rename() to put in place of `target`; null
  // when none can be made, or when `target` is there and is not a regular
  // file.
  virtual std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) = 0;
  // A regular file only.
  virtual std::unique_ptr<IFile> OpenRead(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // Replaces `to` with `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // What `path` names, through every link; false and *error ("PATH:
  // reason") when that cannot be told, as for a loop of symbolic links.
  virtual bool Identify(const std::string& path, FileIdentity* identity, std::string* error) = 0;
  // As Identify, where only telling files apart matters: a file that exists
  // may come without its place, which spares resolving each folder of it.
  virtual bool IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) {
    return Identify(path, identity, error);
  }
  // "PATH: reason" of the last call that failed, on it or on a file it
  // opened; empty when it cannot tell.
  virtual std::string LastFault() const { return std::string(); }
};

// The machine's own files. A target that is a symbolic link stands for the
// file it points to: that file is replaced, and its temporary file lies
// beside it; a loop of links is refused. A target that the user may not
// write is refused as it would be written in place, with the system's
// reason. A replaced file keeps its permissions and, where the system
// lets us, its group; the temporary file has them from the start. Hard
// links to a replaced file go on naming the old content. Temporary files
// are removed when a signal ends the process.
class StdFileSystem : public IFileSystem {
 public:
  // `onFault` hears "PATH: reason" of every call that fails. `tempSeed`,
  // where given, seeds the numbers of each temporary name in place of the
  // process, the clock and a count of calls.
  explicit StdFileSystem(std::function<void(const std::string&)> onFault = {},
                         std::function<std::uint64_t()> tempSeed = {});

  // Whether `name` is a temporary file name of `target`'s (both plain
  // names), as a run that was ended hard can leave behind.
  static bool IsTempNameOf(const std::string& name, const std::string& target);

  std::unique_ptr<IFile> Create(const std::string& path) override;
  std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) override;
  std::unique_ptr<IFile> OpenRead(const std::string& path) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  bool Identify(const std::string& path, FileIdentity* identity, std::string* error) override;
  bool IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) override;
  std::string LastFault() const override;

 private:
  void Fault(const std::string& text) const;
  std::uint64_t TempSeed() const;

  // Hears every fault of the system and of its files, then tells the
  // caller's listener; the last one is kept for LastFault.
  std::function<void(const std::string&)> m_onFault;
  struct Faults;
  std::shared_ptr<Faults> m_faults;
  std::function<std::uint64_t()> m_tempSeed;
};

// Opens `path` to write it alone, made when missing: held against other
// writers first (a lock on POSIX, a share mode on Windows) and emptied only
// once held. Null and *error ("PATH: reason") when it cannot be, with *busy
// when another process holds it. A FIFO is refused: nobody may read it; so
// is any device but a terminal and the null device.
std::unique_ptr<IFile> OpenAlone(const std::string& path, bool* busy, std::string* error);
