// SPDX-License-Identifier: MIT
#include <windows.h>
#include <process.h>

#include "platform/win32ui/system.h"

namespace ui::win32 {
namespace {

unsigned __stdcall RunBody(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

}  // namespace

std::unique_ptr<SystemThread> SystemThread::Start(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  unsigned id = 0;
  const std::uintptr_t handle = _beginthreadex(nullptr, 0, &RunBody, owned.get(), 0, &id);
  if (handle == 0) return nullptr;
  owned.release();
  return std::unique_ptr<SystemThread>(new SystemThread(reinterpret_cast<void*>(handle), id));
}

SystemThread::~SystemThread() {
  Join();
  CloseHandle(static_cast<HANDLE>(m_handle));
}

void SystemThread::Join() {
  // A worker that drops its own handle runs on.
  if (GetCurrentThreadId() == m_id) return;
  HANDLE thread = static_cast<HANDLE>(m_handle);
  // The worker may be sending this thread a call: serve it, or neither ends.
  DWORD woken;
  while ((woken = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE)) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  if (woken != WAIT_OBJECT_0) WaitForSingleObject(thread, INFINITE);
}

}  // namespace ui::win32
