// SPDX-License-Identifier: MIT
#include "platform/i2cdev/nodehold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace i2cdev {
namespace {

class CNodeHold : public IAdapterHold {
 public:
  explicit CNodeHold(int hNode) : m_hNode(hNode) {}
  ~CNodeHold() override { ::close(m_hNode); }
  CNodeHold(const CNodeHold&) = delete;
  CNodeHold& operator=(const CNodeHold&) = delete;

 private:
  int m_hNode;
};

// The file as /proc/locks names it: "MAJOR:MINOR:INODE" of its file system.
std::string LockId(const struct stat& st) {
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  return id;
}

std::string NameOf(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// "1234 (quillon)" of every process with a granted flock on the file `id`;
// empty when the system does not tell (no /proc, or another PID namespace).
std::string HoldersOf(const std::string& id) {
  std::ifstream locks("/proc/locks");
  std::set<long> pids;
  for (std::string line; std::getline(locks, line);) {
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:136 0 EOF"; a waiter's line has "->" after the number.
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, file;
    long pid = 0;
    if (fields >> number >> kind >> advisory >> mode >> pid >> file && kind == "FLOCK" && file == id && pid > 0)
      pids.insert(pid);
  }
  std::string names;
  for (long pid : pids) names += (names.empty() ? "" : ", ") + NameOf(pid);
  return names;
}

}  // namespace

int HoldNode(const std::string& path, bool alone, std::unique_ptr<IAdapterHold>* hold, std::string* holder) {
  const int hNode = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (hNode < 0) return errno;
  auto held = std::make_unique<CNodeHold>(hNode);
  if (::flock(hNode, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
    *hold = std::move(held);
    return 0;
  }
  const int error = errno;
  struct stat st {};
  if (error == EWOULDBLOCK && ::fstat(hNode, &st) == 0) *holder = HoldersOf(LockId(st));
  return error;
}

}  // namespace i2cdev
