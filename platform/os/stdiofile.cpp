// SPDX-License-Identifier: MIT
#include "platform/os/stdiofile.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/os/regularfile.h"

namespace {

// Owns one C stream and sends each failure of it through Fault, which keeps the text, reports it
// and hands back the caller's failure value. After Close the stream is null: Read, Write, Seek,
// Length and a second Close then fail without changing the recorded fault.
class StdFile : public IFile {
 public:
  StdFile(std::FILE* f, std::string path, std::string shownAs, FaultReporter onFault)
      : m_file(f), m_path(std::move(path)), m_shownAs(std::move(shownAs)), m_onFault(std::move(onFault)) {}
  ~StdFile() override { Close(); }

  std::int64_t Read(void* buffer, std::uint32_t count) override {
    if (!m_file) return -1;
    const std::size_t n = std::fread(buffer, 1, count, m_file);
    // A short count alone is the end of the file and is returned as it is, 0 included; the
    // stream's error flag tells a fault from it.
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
    // Flushed first, since fstat sees only the bytes that have left the stream's buffer.
    if (std::fflush(m_file) != 0 || ::fstat(fileno(m_file), &st) != 0) return Fault(-1);
    return static_cast<std::int64_t>(st.st_size);
  }
  bool Close() override {
    if (!m_file) return false;
    const bool ok = std::fclose(m_file) == 0;
    // fclose ends the stream even when it fails, so the pointer is dropped whatever the result; a
    // second fclose on it would be undefined.
    m_file = nullptr;
    return ok || Fault(false);
  }
  const std::string& Path() const override { return m_path; }
  std::string LastFault() const override { return m_fault; }

 private:
  template <class T>
  T Fault(T result) {
    // errno still holds the cause of the failed call here, so nothing that may change it can come
    // between that call and this line.
    m_fault = regular::Reason(m_shownAs, errno);
    if (m_onFault) m_onFault(m_fault);
    return result;
  }

  std::FILE* m_file;
  std::string m_path;
  std::string m_shownAs;
  FaultReporter m_onFault;
  std::string m_fault;
};

}  // namespace

std::unique_ptr<IFile> WrapDescriptor(int fd, const char* mode, const std::string& path, const FaultReporter& onFault,
                                      const std::string& shownAs) {
  regular::Fd owned(fd);
  std::FILE* f = ::fdopen(owned.Get(), mode);
  if (!f) return nullptr;
  // From here on fclose closes the descriptor, so owned must let go of it, or it would be closed
  // twice.
  owned.Release();
  return std::make_unique<StdFile>(f, path, shownAs.empty() ? path : shownAs, onFault);
}

namespace {

// The start of `base` that a temporary name carries: short, so that the
// temporary name of every name the file system takes fits too, and cut
// between two UTF-8 characters.
std::string Stem(const std::string& base) {
  constexpr std::size_t kStem = 24;
  if (base.size() <= kStem) return base;
  // base[end] is the first byte left out. While it is a continuation byte the cut would split a
  // character: with a two-byte character at bytes 23 and 24, end moves from 24 to 23 and the whole
  // character is dropped.
  std::size_t end = kStem;
  while (end > 0 && (static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) --end;
  return base.substr(0, end);
}

}  // namespace

std::string TempName(const std::string& base, unsigned number) {
  return "." + Stem(base) + "." + std::to_string(number) + ".tmp";
}

TempNumbers::TempNumbers(std::uint64_t seed)
    : m_pick([seed] {
        // Both halves go in, so that seeds differing only in their upper 32 bits are told apart.
        std::seed_seq parts{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
        return std::mt19937(parts);
      }()) {}

unsigned TempNumbers::Next() { return static_cast<unsigned>(m_pick() % 1000000); }

std::uint64_t FreshTempSeed(std::uint64_t process) {
  static std::atomic<std::uint64_t> calls{0};
  constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ULL;
  const auto clock = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The counter is mixed in last, so two calls of one process that read the same clock value still
  // get different seeds. Relaxed order is enough: only the count itself must be unique.
  return ((process * kSpread) ^ clock) * kSpread ^ calls.fetch_add(1, std::memory_order_relaxed);
}

// Held through a shared_ptr by the system and by the reporter it passes to its files, so the
// record lives as long as the last of them. The lock guards `last`.
struct StdFileSystem::Faults {
  std::mutex lock;
  std::string last;
};

StdFileSystem::StdFileSystem(FaultReporter onFault, std::function<std::uint64_t()> tempSeed)
    : m_faults(std::make_shared<Faults>()), m_tempSeed(std::move(tempSeed)) {
  // The files outlive no system, but copies of it share one record.
  m_onFault = [faults = m_faults, onFault = std::move(onFault)](const std::string& text) {
    {
      std::lock_guard<std::mutex> lock(faults->lock);
      faults->last = text;
    }
    // Called with the lock released, so a reporter that asks for LastFault does not deadlock.
    if (onFault) onFault(text);
  };
}

std::string StdFileSystem::LastFault() const {
  std::lock_guard<std::mutex> lock(m_faults->lock);
  return m_faults->last;
}

void StdFileSystem::Fault(const std::string& text) const {
  if (m_onFault) m_onFault(text);
}

bool StdFileSystem::IsTempNameOf(const std::string& name, const std::string& target) {
  // Built with the same Stem as TempName. Targets that agree in their first 24 bytes can therefore
  // share a head, and a match does not tell them apart.
  const std::string head = "." + Stem(target) + ".";
  const std::string tail = ".tmp";
  // The size test demands at least one character for the number and keeps the lengths below from
  // wrapping: for target "a", ".a.7.tmp" goes on and ".a..tmp" is refused.
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
  return number.find_first_not_of("0123456789") == std::string::npos;
}

std::unique_ptr<IFile> StdFileSystem::OpenRead(const std::string& path) {
  std::string error;
  regular::Fd fd = regular::Open(path, false, &error);
  if (!fd.Valid()) {
    // No file object exists yet to carry the fault, so the system records and reports it.
    Fault(error);
    return nullptr;
  }
  return WrapDescriptor(fd.Release(), "rb", path, m_onFault);
}
