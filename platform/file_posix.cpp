/*
 * Gives the program its disk files on POSIX: buffered streams over descriptors opened here, with
 * failures passed as text to an optional listener. Replacing a file safely takes three steps:
 * CreateTempNextTo makes a neighbour with the target's permissions, the caller writes and closes
 * it, and Rename puts it in place. Both ends resolve the target's symbolic links the same way, so
 * they agree on the folder. Between the two the temporary name stays registered with cleanup,
 * until Rename succeeds or Delete is called.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/cleanup.h"
#include "platform/file.h"
#include "platform/regularfile.h"

namespace {

using Reporter = std::function<void(const std::string&)>;

// Owns the stream from construction on. It keeps its own copy of the listener, so whatever the
// listener refers to must outlive each open file.
class StdFile : public IFile {
 public:
  StdFile(std::FILE* f, std::string path, Reporter onFault)
      : m_file(f), m_path(std::move(path)), m_onFault(std::move(onFault)) {}
  ~StdFile() override { Close(); }

  std::int64_t Read(void* buffer, std::uint32_t count) override {
    if (!m_file) return -1;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    // A short count alone is the end of the file; only the stream's error flag makes it a failure.
    if (n < count && std::ferror(m_file)) return Fault(-1);
    return static_cast<std::int64_t>(n);
  }
  bool Write(const void* buffer, std::uint32_t count) override {
    if (!m_file) return false;
    return std::fwrite(buffer, 1, count, m_file) == count || Fault(false);
  }
  bool Seek(std::uint64_t offset) override {
    if (!m_file) return false;
    return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0 || Fault(false);
  }
  std::int64_t Length() override {
    if (!m_file) return -1;
    struct stat st {};
    // Flushed first, because fstat does not see bytes still in the stream's buffer.
    if (std::fflush(m_file) != 0 || ::fstat(fileno(m_file), &st) != 0) return Fault(-1);
    return static_cast<std::int64_t>(st.st_size);
  }
  bool Close() override {
    if (!m_file) return false;
    const bool ok = std::fclose(m_file) == 0;
    // Cleared even when fclose fails: the stream is gone either way, and a second fclose on it
    // would be undefined.
    m_file = nullptr;
    return ok || Fault(false);
  }
  const std::string& Path() const override { return m_path; }

 private:
  // Hands back the caller's failure value so that it fits in a return expression. It reads errno,
  // so nothing may run between the failed call and this one that could change it.
  template <class T>
  T Fault(T result) {
    if (m_onFault) m_onFault(regular::Reason(m_path, errno));
    return result;
  }

  std::FILE* m_file;
  std::string m_path;
  Reporter m_onFault;
};

// Takes over the descriptor, and closes it when no stream can be made. The mode must suit the
// flags it was opened with; fdopen does not truncate, even for "w+b".
std::unique_ptr<IFile> Wrap(int fd, const char* mode, const std::string& path, const Reporter& onFault) {
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<StdFile>(f, path, onFault);
}

// The file that `path` finally names, through any symbolic links (also
// when that file does not exist yet); `path` itself when a link cannot be
// read.
std::string FinalPath(const std::string& path) {
  std::filesystem::path here = path;
  // The limit ends a loop of links.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(here, ec))) return here.string();
    const std::filesystem::path to = std::filesystem::read_symlink(here, ec);
    if (ec) return here.string();
    // A relative link counts from the folder that holds it: /a/l pointing to ../b/f becomes
    // /a/../b/f.
    here = to.is_absolute() ? to : here.parent_path() / to;
  }
  return here.string();
}

// IsTempNameOf must accept what this builds: "disk.img" and 42 give ".disk.img.42.tmp".
std::string TempName(const std::string& base, unsigned number) {
  return "." + base + "." + std::to_string(number) + ".tmp";
}

}  // namespace

StdFileSystem::StdFileSystem(Reporter onFault) : m_onFault(std::move(onFault)) {}

void StdFileSystem::Fault(const std::string& text) const {
  if (m_onFault) m_onFault(text);
}

bool StdFileSystem::IsTempNameOf(const std::string& name, const std::string& target) {
  const std::string head = "." + target + ".";
  const std::string tail = ".tmp";
  // The size test comes first: it keeps the subtraction from wrapping and leaves at least one
  // character for the number. For target "a", ".a.42.tmp" passes with "42", while ".a..tmp" is
  // refused.
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
  return number.find_first_not_of("0123456789") == std::string::npos;
}

std::unique_ptr<IFile> StdFileSystem::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Fault(regular::Reason(path, errno));
    return nullptr;
  }
  return Wrap(fd, "w+b", path, m_onFault);
}

std::unique_ptr<IFile> StdFileSystem::CreateTempNextTo(const std::string& target) {
  const std::string final = FinalPath(target);
  mode_t mode = 0666;
  struct stat st {};
  const bool replacing = ::stat(final.c_str(), &st) == 0;
  if (replacing) {
    // Renaming over a device or a FIFO would put a plain file in its place.
    if (!S_ISREG(st.st_mode)) {
      std::string error;
      // Called for its error text alone; the descriptor is not used.
      regular::Open(final, false, &error);
      Fault(error.empty() ? final + ": is not a regular file" : error);
      return nullptr;
    }
    mode = st.st_mode & 07777;
  }
  // The same folder keeps both names on one file system, which rename needs.
  const std::filesystem::path dir = std::filesystem::path(final).parent_path();
  const std::string base = std::filesystem::path(final).filename().string();
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (dir / TempName(base, pick() % 1000000)).string();
    // O_EXCL: a taken name is never overwritten. The umask may narrow the
    // mode; the file is never wider than the one it replaces.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // Only a taken name is worth another draw; other errors end the attempt and are reported under
    // the target's name.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      Fault(regular::Reason(final, errno));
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
    return Wrap(fd, "w+b", path, m_onFault);
  }
  Fault(final + ": no free temporary name beside it");
  return nullptr;
}

std::unique_ptr<IFile> StdFileSystem::OpenRead(const std::string& path) {
  std::string error;
  regular::Fd fd = regular::Open(path, false, &error);
  if (!fd.Valid()) {
    Fault(error);
    return nullptr;
  }
  return Wrap(fd.Release(), "rb", path, m_onFault);
}

bool StdFileSystem::Delete(const std::string& path) {
  const bool removed = ::unlink(path.c_str()) == 0;
  // Reported before Unregister, which might change errno.
  if (!removed) Fault(regular::Reason(path, errno));
  cleanup::Unregister(path);
  return removed;
}

bool StdFileSystem::Rename(const std::string& from, const std::string& to) {
  // rename would replace a symbolic link itself, so the file behind it is named instead.
  const std::string final = FinalPath(to);
  if (::rename(from.c_str(), final.c_str()) != 0) {
    Fault(regular::Reason(final, errno));
    return false;
  }
  // Only after success: a temporary file whose rename failed stays registered.
  cleanup::Unregister(from);
  return true;
}

bool StdFileSystem::Exists(const std::string& path) {
  std::error_code ec;
  // Follows links, so a dangling one counts as missing, as does a path that cannot be examined.
  return std::filesystem::exists(path, ec);
}

bool StdFileSystem::SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) == 0) {
    // Device and inode together identify a file, so hard links to it count as the same.
    return ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  std::error_code ec;
  // When `a` cannot be reached there is no inode to compare, so places are compared as text: from
  // /w, "d/../new" and "new" both become /w/new.
  const auto place = [&ec](const std::string& path) {
    return std::filesystem::absolute(FinalPath(path), ec).lexically_normal();
  };
  return place(a) == place(b);
}
