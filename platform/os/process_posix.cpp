// SPDX-License-Identifier: MIT
#include "platform/os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/os/cleanup.h"

namespace {

// The write end of the watch's pipe while a watch waits for its first
// signal; -1 otherwise.
std::atomic<int> g_watchPipe{-1};

// The signals that stop a run.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnInterrupt(int signal) {
  const int watch = g_watchPipe.exchange(-1);
  const auto number = static_cast<unsigned char>(signal);
  if (watch >= 0 && ::write(watch, &number, 1) == 1) return;
  cleanup::RemoveRegistered();
  ::_exit(128 + signal);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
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
  sigset_t caught;
  sigemptyset(&caught);
  for (int signal : kStopSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigaddset(&caught, signal);
  }
  // A runner may start the program with them blocked, as it keeps them for
  // itself; left so, nothing could stop a run of minutes.
  ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

// The handler only writes the signal's number into a pipe; a thread reads
// it and calls back, where locks and lines are allowed. A 0 ends the watch.
// That thread is the only one that takes the signals: no other is ever
// interrupted, and a thread that waits long (a join) cannot hold one back,
// as ThreadSanitizer holds it until the thread's next call.
struct CInterruptWatch::State {
  int pipe[2] = {-1, -1};
  std::thread reader;
  sigset_t before;  // the mask of the thread that made the watch
};

CInterruptWatch::CInterruptWatch(OnInterrupt onFirst) : m_state(std::make_unique<State>()) {
  if (::pipe2(m_state->pipe, O_CLOEXEC) != 0) return;
  m_state->reader = std::thread([read = m_state->pipe[0], onFirst = std::move(onFirst)] {
    unsigned char signal = 0;
    for (;;) {
      const ssize_t got = ::read(read, &signal, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got != 1 || signal == 0) return;
      // Read on: the next signal ends the process from here.
      onFirst(SignalName(signal), 128 + signal);
    }
  });
  g_watchPipe = m_state->pipe[1];
  sigset_t taken;
  sigemptyset(&taken);
  for (int signal : kStopSignals) sigaddset(&taken, signal);
  ::pthread_sigmask(SIG_BLOCK, &taken, &m_state->before);
}

CInterruptWatch::~CInterruptWatch() {
  if (m_state->pipe[0] < 0) return;
  // Taken back from the handler, unless a signal has taken it first and
  // written its number; with no end written the reader ends at the pipe's.
  const int watch = g_watchPipe.exchange(-1);
  const unsigned char end = 0;
  if (watch < 0 || ::write(watch, &end, 1) != 1) ::close(std::exchange(m_state->pipe[1], -1));
  m_state->reader.join();
  ::close(m_state->pipe[0]);
  if (m_state->pipe[1] >= 0) ::close(m_state->pipe[1]);
  // One that came meanwhile is taken here, as without a watch.
  ::pthread_sigmask(SIG_SETMASK, &m_state->before, nullptr);
}
