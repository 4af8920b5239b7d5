// SPDX-License-Identifier: MIT
#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/os/cleanup.h"

namespace {

void OnInterrupt(int signal) {
  cleanup::RemoveRegistered();
  ::_exit(128 + signal);
}

}  // namespace

void PrepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // open() takes the lowest free descriptor: this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) ::close(opened);
  }
  // A reader that went away is a failed write, told and cleaned up like a
  // full disk, not the end of the process with a temporary file left over.
  ::signal(SIGPIPE, SIG_IGN);
  // Likewise a file that reaches the size limit (ulimit -f): the write
  // fails with EFBIG and the save says so.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}
