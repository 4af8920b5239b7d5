// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fileidentity.h"

// Image files and bench files are regular files only: a FIFO, a device, a
// socket or a folder under such a name is refused with its name and the
// reason, never opened and waited on or read without end. Errors come back
// as "PATH: reason".
namespace regular {

// An open descriptor, closed with its owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : m_fd(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  int Release();

 private:
  int m_fd = -1;
};

// Opens an existing regular file for reading, or for reading and writing.
Fd Open(const std::string& path, bool writable, std::string* error);

// Reads the whole file from its start when it holds at most `maxBytes`.
bool ReadAll(const Fd& fd, const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes,
             std::string* error);

// The file's length in bytes; -1 and *error when it cannot be told.
std::int64_t SizeOf(const Fd& fd, const std::string& path, std::string* error);

// Which file `fd` is, whatever name opened it: its device and inode, or
// volume and file index. The place is left empty: for telling files apart.
bool IdentityOf(const Fd& fd, const std::string& path, FileIdentity* identity, std::string* error);

// Reads all `count` bytes at `offset`; a file that ends before them is a
// fault.
bool ReadAt(const Fd& fd, const std::string& path, std::uint64_t offset, std::uint8_t* bytes, std::size_t count,
            std::string* error);

// Writes all `count` bytes at `offset`.
bool WriteAt(const Fd& fd, const std::string& path, std::uint64_t offset, const std::uint8_t* bytes, std::size_t count,
             std::string* error);

// Holds the folder `folder` against other processes, without waiting, for
// as long as the descriptor lives: shared among holders that only read,
// `alone` for one that writes; *busy when another process holds it so that
// this hold cannot be had. Nothing is made in the folder. POSIX locks the
// folder itself; Windows opens `key`, a file in it, with a share mode that
// keeps other writers out (and, alone, every other holder), so that it can
// be neither replaced nor deleted meanwhile. On Windows a missing `key` is
// no hold: the result is invalid and *error empty.
Fd Hold(const std::string& folder, const std::string& key, bool alone, bool* busy, std::string* error);

// Holds the making of what Hold's `key` will be, where Hold has nothing to
// hold yet, so that two processes never make it at once: Windows opens
// `path` (a file beside the key) alone and removes it when the hold ends,
// however the process ends; *busy when another process holds it. POSIX,
// whose Hold needs no key, gives an invalid result and *error empty.
Fd HoldMaking(const std::string& path, bool* busy, std::string* error);

// Removes the file at `path`; safe in a signal handler.
void RemoveNow(const char* path);

// "PATH: " and the system's text for `errorNumber`.
std::string Reason(const std::string& path, int errorNumber);

}  // namespace regular
