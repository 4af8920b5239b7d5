// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/os/cleanup.h"
#include "platform/os/regularfile.h"
#include "platform/os/stdiofile.h"

namespace {

// The file that `path` finally names, through any symbolic links (also
// when that file does not exist yet); `path` itself when a link cannot be
// read.
std::string FinalPath(const std::string& path) {
  std::filesystem::path here = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(here, ec))) return here.string();
    const std::filesystem::path to = std::filesystem::read_symlink(here, ec);
    if (ec) return here.string();
    here = to.is_absolute() ? to : here.parent_path() / to;
  }
  return here.string();
}

bool IsNullDevice(const struct stat& st) {
  struct stat null {};
  return ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == st.st_rdev;
}

// What an existing `path` is, without its place; false with errno set
// when it cannot be told.
bool Stat(const std::string& path, FileIdentity* identity) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *identity = FileIdentity{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                           S_ISDIR(st.st_mode), ""};
  return true;
}

}  // namespace

std::unique_ptr<IFile> StdFileSystem::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Fault(regular::Reason(path, errno));
    return nullptr;
  }
  return WrapDescriptor(fd, "w+b", path, m_onFault);
}

std::unique_ptr<IFile> StdFileSystem::CreateTempNextTo(const std::string& target) {
  const std::string final = FinalPath(target);
  mode_t mode = 0666;
  struct stat st {};
  const bool replacing = ::stat(final.c_str(), &st) == 0;
  if (!replacing && errno != ENOENT) {
    // A loop of links: renaming onto it would replace a link.
    Fault(regular::Reason(target, errno));
    return nullptr;
  }
  if (replacing) {
    // Renaming over a device or a FIFO would put a plain file in its place.
    if (!S_ISREG(st.st_mode)) {
      std::string error;
      regular::Open(final, false, &error);
      Fault(error.empty() ? final + ": is not a regular file" : error);
      return nullptr;
    }
    // A file the user may not write is not replaced either.
    if (::faccessat(AT_FDCWD, final.c_str(), W_OK, AT_EACCESS) != 0) {
      Fault(regular::Reason(final, errno));
      return nullptr;
    }
    mode = st.st_mode & 07777;
  }
  const std::filesystem::path dir = std::filesystem::path(final).parent_path();
  const std::string base = std::filesystem::path(final).filename().string();
  TempNumbers numbers(TempSeed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (dir / TempName(base, numbers.Next())).string();
    // O_EXCL: a taken name is never overwritten. The umask may narrow the
    // mode; the file is never wider than the one it replaces.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      Fault(regular::Reason(dir.empty() ? "." : dir.string(), errno));
      return nullptr;
    }
    cleanup::Register(path);
    if (replacing) {
      // The group first, since a change of group clears set-ID bits.
      if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not ours to give: the file keeps our group.
      }
      ::fchmod(fd, mode);
    }
    return WrapDescriptor(fd, "w+b", path, m_onFault, target);
  }
  Fault(final + ": no free temporary name beside it");
  return nullptr;
}

std::uint64_t StdFileSystem::TempSeed() const {
  return m_tempSeed ? m_tempSeed() : FreshTempSeed(static_cast<std::uint64_t>(::getpid()));
}

bool StdFileSystem::Delete(const std::string& path) {
  const bool removed = ::unlink(path.c_str()) == 0;
  if (!removed) Fault(regular::Reason(path, errno));
  cleanup::Unregister(path);
  return removed;
}

bool StdFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::string final = FinalPath(to);
  if (::rename(from.c_str(), final.c_str()) != 0) {
    Fault(regular::Reason(final, errno));
    return false;
  }
  cleanup::Unregister(from);
  return true;
}

bool StdFileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool StdFileSystem::Identify(const std::string& path, FileIdentity* identity, std::string* error) {
  if (Stat(path, identity)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
      *error = regular::Reason(path, errno);
      return false;
    }
    identity->place = real;
    std::free(real);
    return true;
  }
  if (errno != ENOENT) {
    *error = regular::Reason(path, errno);
    return false;
  }
  // Not there yet: where a save makes it, through links that point nowhere
  // yet. A folder that is missing too stays as it is spelled.
  const std::filesystem::path final = FinalPath(path);
  const std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : ".";
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real && errno != ENOENT) {
    *error = regular::Reason(folder.string(), errno);
    return false;
  }
  std::error_code ec;
  *identity = FileIdentity{};
  identity->place = real ? (std::filesystem::path(real) / final.filename()).string()
                         : std::filesystem::absolute(final, ec).lexically_normal().string();
  std::free(real);
  return true;
}

bool StdFileSystem::IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) {
  return Stat(path, identity) || Identify(path, identity, error);
}

std::unique_ptr<IFile> OpenAlone(const std::string& path, bool* busy, std::string* error) {
  *busy = false;
  // O_NONBLOCK: a FIFO without a reader fails here rather than hold the run.
  regular::Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
  struct stat st {};
  const int cause = errno;
  if (!fd.Valid() ? ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)
                  : ::fstat(fd.Get(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    *error = path + ": is a FIFO, not a regular file";
    return nullptr;
  }
  if (!fd.Valid()) {
    *error = regular::Reason(path, cause);
    return nullptr;
  }
  // Of the devices only a terminal and the null device: any other (a disk,
  // an i2c adapter's node) would be written over.
  if (!S_ISREG(st.st_mode) && !(S_ISCHR(st.st_mode) && (::isatty(fd.Get()) || IsNullDevice(st)))) {
    // Told as a save's target is.
    regular::Open(path, false, error);
    if (error->empty()) *error = path + ": is not a regular file";
    return nullptr;
  }
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    *busy = errno == EWOULDBLOCK;
    *error = regular::Reason(path, errno);
    return nullptr;
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if ((S_ISREG(st.st_mode) && ::ftruncate(fd.Get(), 0) != 0) || flags < 0 ||
      ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *error = regular::Reason(path, errno);
    return nullptr;
  }
  return WrapDescriptor(fd.Release(), "wb", path, {});
}
