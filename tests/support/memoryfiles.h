// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"

// Files in memory with switchable faults, for tests that must see a read,
// a write or a rename fail.
class MemoryFileSystem : public IFileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Covers Create and CreateTempNextTo alike. Either returns null before it touches the map, so an
  // existing file keeps its bytes.
  bool failCreate = false;
  bool failOpen = false;
  bool failRename = false;
  bool failLength = false;
  bool failSeek = false;
  // Counts down over the writes of all files together. With 2, two writes pass and leave 0, where
  // it stays, so the third and later ones fail; a negative value sets no limit.
  int failWriteAfter = -1;  // writes that succeed before every further one fails
  int failReadAfter = -1;   // reads that succeed before every further one fails
  // Changes only what Length() says: a file of 10 bytes with 4 here claims 14, while Read still
  // ends after 10.
  int extraLength = 0;      // Length() claims more than there is, as of a file shrinking while read

  std::unique_ptr<IFile> Create(const std::string& path) override {
    if (failCreate) return Fault(path, "Permission denied");
    files[path].clear();
    return std::make_unique<File>(*this, path);
  }
  std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) override {
    if (failCreate) return Fault(target, "Permission denied");
    // The counter is shared by all targets, so no name repeats: "a.bin" gets "a.bin.tmp1", and the
    // next temporary file of whatever target ends in 2.
    const std::string path = target + ".tmp" + std::to_string(++m_temps);
    files[path].clear();
    return std::make_unique<File>(*this, path);
  }
  std::unique_ptr<IFile> OpenRead(const std::string& path) override {
    // Asked with count(), since operator[] would add the missing file as an empty one.
    if (failOpen || !files.count(path)) return Fault(path, "No such file or directory");
    return std::make_unique<File>(*this, path);
  }
  bool Delete(const std::string& path) override { return files.erase(path) > 0; }
  bool Rename(const std::string& from, const std::string& to) override {
    // Both checks come before any change, so a failed rename leaves the two names as they were.
    // One that goes through replaces what the target held.
    if (failRename || !files.count(from)) return false;
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool Exists(const std::string& path) override { return files.count(path) > 0; }
  // A name is a place: two spellings are two files here.
  bool Identify(const std::string& path, FileIdentity* identity, std::string*) override {
    *identity = FileIdentity{};
    identity->place = path;
    return true;
  }
  std::string LastFault() const override { return m_fault; }

 private:
  std::unique_ptr<IFile> Fault(const std::string& path, const char* reason) {
    m_fault = path + ": " + reason;
    return nullptr;
  }
  // A file's fault, kept by the file and by the system, as the machine's
  // files keep theirs.
  template <class T>
  T FileFault(std::string* kept, const std::string& path, T result) {
    *kept = m_fault = path + ": Input/output error";
    return result;
  }
  std::string m_fault;

  class File : public IFile {
   public:
    File(MemoryFileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}
    std::int64_t Read(void* buffer, std::uint32_t count) override {
      if (m_closed) return -1;
      // Tested before the countdown, so a count of 1 lets one read through first.
      if (m_fs.failReadAfter == 0) return m_fs.FileFault(&m_fault, m_path, std::int64_t{-1});
      if (m_fs.failReadAfter > 0) --m_fs.failReadAfter;
      const std::vector<std::uint8_t>& data = m_fs.files[m_path];
      // A seek may have put the position past the end; asking that first keeps the unsigned
      // subtraction from wrapping. With 10 bytes, position 8 and count 4 this gives 2, and the
      // next read gives 0.
      const std::size_t n = m_pos >= data.size() ? 0 : std::min<std::size_t>(count, data.size() - m_pos);
      if (n) std::memcpy(buffer, data.data() + m_pos, n);
      m_pos += n;
      return static_cast<std::int64_t>(n);
    }
    bool Write(const void* buffer, std::uint32_t count) override {
      if (m_closed) return false;
      if (m_fs.failWriteAfter == 0) return m_fs.FileFault(&m_fault, m_path, false);
      if (m_fs.failWriteAfter > 0) --m_fs.failWriteAfter;
      std::vector<std::uint8_t>& data = m_fs.files[m_path];
      // Grows the file but never cuts it. After a seek beyond the end the gap reads as zeros: size
      // 4, position 6 and count 2 make 8 bytes.
      if (data.size() < m_pos + count) data.resize(m_pos + count);
      if (count) std::memcpy(data.data() + m_pos, buffer, count);
      m_pos += count;
      return true;
    }
    bool Seek(std::uint64_t offset) override {
      if (m_closed) return false;
      if (m_fs.failSeek) return m_fs.FileFault(&m_fault, m_path, false);
      m_pos = static_cast<std::size_t>(offset);
      return true;
    }
    std::int64_t Length() override {
      if (m_closed) return -1;
      if (m_fs.failLength) return m_fs.FileFault(&m_fault, m_path, std::int64_t{-1});
      return static_cast<std::int64_t>(m_fs.files[m_path].size()) + m_fs.extraLength;
    }
    bool Close() override {
      const bool wasOpen = !m_closed;
      m_closed = true;
      return wasOpen;
    }
    const std::string& Path() const override { return m_path; }
    std::string LastFault() const override { return m_fault; }

   private:
    // Not owned: the file system must outlive every file it hands out.
    MemoryFileSystem& m_fs;
    // The bytes are looked up by this name at each call, so an open file sees what a test changes
    // in the map meanwhile.
    std::string m_path;
    std::string m_fault;
    std::size_t m_pos = 0;
    bool m_closed = false;
  };
  int m_temps = 0;
};
