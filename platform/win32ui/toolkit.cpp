// SPDX-License-Identifier: MIT
#include "platform/win32ui/toolkit.h"

#include "platform/win32ui/system.h"
#include "platform/win32ui/window.h"

namespace ui {
namespace {

// Destroying the wrapper waits for the worker too, because the SystemThread it owns joins in its
// destructor; on the worker's own thread neither waits.
class Win32WorkerThread : public IWorkerThread {
 public:
  explicit Win32WorkerThread(std::unique_ptr<win32::SystemThread> thread) : m_thread(std::move(thread)) {}
  void Join() override { m_thread->Join(); }

 private:
  std::unique_ptr<win32::SystemThread> m_thread;
};

}  // namespace

std::unique_ptr<IDialogWindow> Win32Toolkit::CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                                IDialogWindow* parent) {
  // A parent that is null or no Win32Window casts to null, and the window is then created without
  // an owner, on the calling thread.
  return Win32Window::Create(dialog, events, dynamic_cast<Win32Window*>(parent));
}

std::unique_ptr<IWorkerThread> Win32Toolkit::StartThread(std::function<void()> body) {
  std::unique_ptr<win32::SystemThread> thread = win32::SystemThread::Start(std::move(body));
  // Join uses m_thread unchecked, so a failed start must not be wrapped.
  if (!thread) return nullptr;
  return std::make_unique<Win32WorkerThread>(std::move(thread));
}

}  // namespace ui
