// SPDX-License-Identifier: MIT
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/os/cleanup.h"
#include "platform/os/process.h"

namespace {

std::mutex g_watchLock;
CInterruptWatch::OnInterrupt* g_onFirst = nullptr;  // a watch's, until its first interruption

// Runs on a thread of its own that the console starts; returning TRUE
// lets the process go on, which only a watch's first interruption does.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  // The statuses a POSIX shell gives for SIGINT and SIGHUP.
  const int status = interrupt ? 130 : 129;
  if (interrupt) {
    const std::lock_guard<std::mutex> lock(g_watchLock);
    if (CInterruptWatch::OnInterrupt* onFirst = std::exchange(g_onFirst, nullptr)) {
      (*onFirst)(event == CTRL_C_EVENT ? "Ctrl+C" : "Ctrl+Break", status);
      return TRUE;
    }
  }
  cleanup::RemoveRegistered();
  ExitProcess(status);
}

}  // namespace

void PrepareProcess() {
  std::FILE* const streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    // A program without a console, or started with a stream closed, has no
    // handle behind the descriptor; the next file opened must not become it.
    if (_get_osfhandle(fd) >= 0) continue;
    const int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) continue;
    if (opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
    // msvcrt left its stream on no descriptor at all (-2), where every write
    // fails, and its freopen refuses such a stream under Wine: the stream
    // is given the descriptor it would have had.
    if (_fileno(streams[fd]) < 0) streams[fd]->_file = fd;
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // The lines are the same bytes as elsewhere: UTF-8, ended by \n alone.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

struct CInterruptWatch::State {
  OnInterrupt onFirst;
};

CInterruptWatch::CInterruptWatch(OnInterrupt onFirst) : m_state(std::make_unique<State>()) {
  m_state->onFirst = std::move(onFirst);
  const std::lock_guard<std::mutex> lock(g_watchLock);
  g_onFirst = &m_state->onFirst;
}

CInterruptWatch::~CInterruptWatch() {
  const std::lock_guard<std::mutex> lock(g_watchLock);
  if (g_onFirst == &m_state->onFirst) g_onFirst = nullptr;
}
