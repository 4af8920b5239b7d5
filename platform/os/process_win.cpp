// SPDX-License-Identifier: MIT
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/os/cleanup.h"
#include "platform/os/process.h"

namespace {

// Runs on a thread of its own that the console starts; returning TRUE
// would let the process go on, so it ends here.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  cleanup::RemoveRegistered();
  // The statuses a POSIX shell gives for SIGINT and SIGHUP.
  ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129);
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
