// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/regularfile.h"
#include "platform/os/regularfile_os.h"

namespace regular {
namespace {

// Implements the descriptor calls for POSIX systems: opening with a check of the file's kind,
// folder locks, and reads and writes at an offset. Opening inspects what the descriptor really
// holds before handing it out, and the early returns close it through its owner. The read and
// write calls make one successful transfer each and leave repeating to their callers.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

}  // namespace

void CloseDescriptor(int fd) { ::close(fd); }

Fd Open(const std::string& path, bool writable, std::string* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  Fd fd(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) {
    // Saved first, since the stat below may overwrite errno.
    const int cause = errno;
    struct stat st {};
    // A folder opened for writing, or a socket: say what it is.
    if ((cause == EISDIR || cause == ENXIO) && ::stat(path.c_str(), &st) == 0) {
      *error = path + ": " + KindOf(st.st_mode);
    } else {
      *error = Reason(path, cause);
    }
    return Fd();
  }
  // Asked of the descriptor, not the path: the name may have come to mean another file since the
  // open.
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    *error = Reason(path, errno);
    return Fd();
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": " + KindOf(st.st_mode);
    return Fd();
  }
  // O_NONBLOCK was needed for the open alone; it is cleared here and the other status flags are
  // kept.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *error = Reason(path, errno);
    return Fd();
  }
  return fd;
}

Fd Hold(const std::string& folder, const std::string& /*key*/, bool alone, bool* busy, std::string* error) {
  *busy = false;
  // Read only: a user who may not write the folder may still read it.
  Fd hold(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!hold.Valid()) {
    *error = Reason(folder, errno);
    return Fd();
  }
  // The lock belongs to this open of the folder, so it ends when the returned Fd closes. LOCK_NB
  // makes a conflicting holder show as EWOULDBLOCK instead of a wait; other errors leave *busy
  // false.
  if (::flock(hold.Get(), (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    *busy = errno == EWOULDBLOCK;
    *error = Reason(folder, errno);
    return Fd();
  }
  return hold;
}

// An invalid result is no failure here: *error is not touched, and Hold locks the folder without a
// key.
Fd HoldMaking(const std::string& /*path*/, bool* busy, std::string* /*error*/) {
  *busy = false;
  return Fd();
}

// Takes a plain C string and makes a single async-signal-safe call, so nothing is allocated in a
// handler. The result is dropped: a file already gone is fine.
void RemoveNow(const char* path) { ::unlink(path); }

std::int64_t SizeOf(const Fd& fd, const std::string& path, std::string* error) {
  struct stat st {};
  if (::fstat(fd.Get(), &st) == 0) return static_cast<std::int64_t>(st.st_size);
  *error = Reason(path, errno);
  return -1;
}

// An inode number is unique only within its device, so both are needed to tell files apart.
bool IdentityOf(const Fd& fd, const std::string& path, FileIdentity* identity, std::string* error) {
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    *error = Reason(path, errno);
    return false;
  }
  *identity = FileIdentity{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                           S_ISDIR(st.st_mode), ""};
  return true;
}

std::int64_t ReadSome(const Fd& fd, const std::string& path, void* buffer, std::size_t count, std::uint64_t offset,
                      std::string* error) {
  for (;;) {
    // pread takes its own offset and leaves the descriptor's position alone, so calls do not
    // depend on each other's order.
    const ssize_t n = ::pread(fd.Get(), buffer, count, static_cast<off_t>(offset));
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    *error = Reason(path, errno);
    return -1;
  }
}

std::int64_t WriteSome(const Fd& fd, const std::string& path, const void* buffer, std::size_t count,
                       std::uint64_t offset, std::string* error) {
  for (;;) {
    const ssize_t n = ::pwrite(fd.Get(), buffer, count, static_cast<off_t>(offset));
    // A write of 0 bytes sets no errno, so it is reported as EIO; passed on as success, it would
    // keep WriteAt looping.
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    *error = Reason(path, n < 0 ? errno : EIO);
    return -1;
  }
}

}  // namespace regular
