// SPDX-License-Identifier: MIT
#include "platform/os/regularfile.h"

#include <algorithm>
#include <cstring>

#include "platform/os/regularfile_os.h"

namespace regular {

// Closes descriptors with their owner and builds whole transfers on the per-system calls, which
// may move fewer bytes than asked. Each loop keeps a count of bytes done that advances the buffer
// and the file offset together. A failing step has already filled *error, so the loops just return
// false.
Fd::~Fd() {
  if (m_fd >= 0) CloseDescriptor(m_fd);
}

// Without the self check, a move onto itself would close the descriptor and then keep its dead
// number.
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) CloseDescriptor(m_fd);
    m_fd = other.Release();
  }
  return *this;
}

int Fd::Release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

std::string Reason(const std::string& path, int errorNumber) { return path + ": " + std::strerror(errorNumber); }

bool ReadAll(const Fd& fd, const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes,
             std::string* error) {
  const std::int64_t size = SizeOf(fd, path, error);
  if (size < 0) return false;
  if (static_cast<std::uint64_t>(size) > maxBytes) {
    *error = path + ": holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " it may";
    return false;
  }
  // One byte more than it holds, so that a file that grew meanwhile shows.
  bytes->assign(static_cast<std::size_t>(size) + 1, 0);
  std::size_t done = 0;
  while (done <= maxBytes) {
    // Grows only when full, and never past maxBytes + 1, the one byte that proves a file too long.
    // With maxBytes 10 and a size of 4, a growing file gets buffers of 5, 10, then 11; an 11th
    // byte read ends the loop and is refused. An empty file starts with 1 byte, so doubling never
    // starts from 0.
    if (done == bytes->size()) bytes->resize(std::min(maxBytes + 1, 2 * done));
    const std::int64_t n = ReadSome(fd, path, bytes->data() + done, bytes->size() - done, done, error);
    if (n < 0) return false;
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

bool ReadAt(const Fd& fd, const std::string& path, std::uint64_t offset, std::uint8_t* bytes, std::size_t count,
            std::string* error) {
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t n = ReadSome(fd, path, bytes + done, count - done, offset + done, error);
    if (n < 0) return false;
    if (n == 0) {
      *error = path + ": ends at byte " + std::to_string(offset + done) + ", before the " + std::to_string(count) +
               " bytes at " + std::to_string(offset);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAt(const Fd& fd, const std::string& path, std::uint64_t offset, const std::uint8_t* bytes, std::size_t count,
             std::string* error) {
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t n = WriteSome(fd, path, bytes + done, count - done, offset + done, error);
    // There is no test for 0, as WriteSome gives at least 1; a 0 would loop here forever. Bytes
    // written before a failure stay in the file.
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace regular
