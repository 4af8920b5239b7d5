/*
 * Opens regular files by path and reads or writes them by descriptor, turning down folders,
 * devices, FIFOs and sockets with a message that says what they are. Open hands back an owning Fd,
 * whose validity is the sign of success; ReadAll and WriteAt then take that Fd and use the path
 * just for messages. Both pass explicit offsets, so they neither use nor move the descriptor's
 * file position. Failures put "PATH: reason" into *error.
 */
#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace regular {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

}  // namespace

Fd::~Fd() {
  if (m_fd >= 0) ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.Release();
  }
  return *this;
}

int Fd::Release() {
  // Leaves -1 behind, so that this object's destructor no longer closes the descriptor.
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

std::string Reason(const std::string& path, int errorNumber) { return path + ": " + std::strerror(errorNumber); }

Fd Open(const std::string& path, bool writable, std::string* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  Fd fd(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) {
    // Saved at once, as stat() below may overwrite errno.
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
  struct stat st {};
  // Asks the open descriptor, not the path, which could name another file by now.
  if (::fstat(fd.Get(), &st) != 0) {
    *error = Reason(path, errno);
    return Fd();
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": " + KindOf(st.st_mode);
    return Fd();
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *error = Reason(path, errno);
    return Fd();
  }
  return fd;
}

bool ReadAll(const Fd& fd, const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes,
             std::string* error) {
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    *error = Reason(path, errno);
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    *error = path + ": holds " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
             " it may";
    return false;
  }
  // One byte more than it holds, so that a file that grew meanwhile shows.
  bytes->assign(static_cast<std::size_t>(st.st_size) + 1, 0);
  std::size_t done = 0;
  while (done <= maxBytes) {
    // Example with a limit of 100 and a file of 10: the buffer has 11 bytes, the first read gives
    // 10, the next 0, and the loop ends. Had the file grown to fill all 11, the buffer would
    // double to 22 and so on up to 101, where byte 101 proves the limit exceeded.
    if (done == bytes->size()) bytes->resize(std::min(maxBytes + 1, 2 * done));
    const ssize_t n = ::pread(fd.Get(), bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Reason(path, errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes) {
    *error = path + ": holds more than the " + std::to_string(maxBytes) + " bytes it may";
    return false;
  }
  bytes->resize(done);
  return true;
}

bool WriteAt(const Fd& fd, const std::string& path, std::uint64_t offset, const std::uint8_t* bytes,
             std::size_t count, std::string* error) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd.Get(), bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes would repeat for ever, so it counts as EIO. Bytes written before a
    // failure stay in the file.
    if (n <= 0) {
      *error = Reason(path, n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace regular
