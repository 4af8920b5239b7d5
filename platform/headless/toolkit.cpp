// SPDX-License-Identifier: MIT
#include "platform/headless/toolkit.h"

#include <algorithm>
#include <thread>

#include "platform/headless/window.h"

namespace ui {
namespace {

// Owns one thread. Destroying the handle from another thread blocks until the body has returned.
class StdWorkerThread : public IWorkerThread {
 public:
  explicit StdWorkerThread(std::function<void()> body) : m_thread(std::move(body)) {}
  ~StdWorkerThread() override {
    Join();
    // A worker that drops its own handle keeps running on its own.
    if (m_thread.joinable()) m_thread.detach();
  }
  void Join() override {
    // A thread cannot join itself: std::thread would throw. Called from the worker, Join therefore
    // returns at once and leaves the thread joinable.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

}  // namespace

HeadlessToolkit::HeadlessToolkit()
    : m_messageBoxHandler([](const std::string&, const std::string&, unsigned) { return IDOK; }),
      m_fileDialogHandler([](const FileDialogRequest&, std::string*) { return FileDialogResult::Cancelled; }),
      m_modalHandler([](HeadlessWindow& window) {
        if (window.HasParent()) window.PressEscape();
      }) {}

HeadlessToolkit::~HeadlessToolkit() = default;

std::unique_ptr<IDialogWindow> HeadlessToolkit::CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                                   IDialogWindow* parent) {
  // The cast gives null for a null parent and for a window of another backend.
  return std::make_unique<HeadlessWindow>(*this, dialog, events, dynamic_cast<HeadlessWindow*>(parent));
}

std::unique_ptr<IWorkerThread> HeadlessToolkit::StartThread(std::function<void()> body) {
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_bThreadStartFails) return nullptr;
  }
  {
    // Counted before the thread exists. Otherwise a WaitForWorkers right after StartThread could
    // find zero and return before the body had begun.
    const std::lock_guard<std::mutex> lock(m_workers->mutex);
    ++m_workers->running;
  }
  // The lambda holds the counter by shared pointer and not through this, so the final count does
  // not touch the toolkit.
  return std::make_unique<StdWorkerThread>([workers = m_workers, body = std::move(body)] {
    body();
    // The count falls only after the body has returned, so a waiter that wakes finds the body's
    // work done.
    const std::lock_guard<std::mutex> lock(workers->mutex);
    --workers->running;
    workers->done.notify_all();
  });
}

void HeadlessToolkit::WaitForWorkers() const {
  std::unique_lock<std::mutex> lock(m_workers->mutex);
  // With no worker running the condition holds at once; otherwise it is tested again after each
  // wake-up, including spurious ones.
  m_workers->done.wait(lock, [this] { return m_workers->running == 0; });
}

// Replaces a setting under the lock. The three Ask and Enter methods copy their handler out under
// the same lock, so a question already being answered keeps the handler it began with.
template <class T>
void HeadlessToolkit::Store(T& member, T value) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  member = std::move(value);
}

void HeadlessToolkit::SetMessageBoxHandler(MessageBoxHandler handler) {
  Store(m_messageBoxHandler, std::move(handler));
}

void HeadlessToolkit::SetFileDialogHandler(FileDialogHandler handler) {
  Store(m_fileDialogHandler, std::move(handler));
}

void HeadlessToolkit::SetModalHandler(ModalHandler handler) { Store(m_modalHandler, std::move(handler)); }

void HeadlessToolkit::SetChangeListener(ChangeListener listener) { Store(m_changeListener, std::move(listener)); }

void HeadlessToolkit::SetThreadStartFails(bool fails) { Store(m_bThreadStartFails, fails); }

HeadlessWindow* HeadlessToolkit::Window(int dialogId) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Windows are appended as they are built, so the search from the back meets the newest first.
  // The pointer is not owned and ends with its window.
  const auto found = std::find_if(m_windows.rbegin(), m_windows.rend(),
                                  [dialogId](HeadlessWindow* window) { return window->DialogId() == dialogId; });
  return found == m_windows.rend() ? nullptr : *found;
}

std::vector<MessageBoxRecord> HeadlessToolkit::MessageBoxes() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_messageBoxes;
}

std::vector<FileDialogRecord> HeadlessToolkit::FileDialogs() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_fileDialogs;
}

std::vector<ControlChange> HeadlessToolkit::Changes() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_changes;
}

std::vector<int> HeadlessToolkit::ModalRuns() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_modalRuns;
}

// Empties the records only; handlers, live windows and the count of workers stay as they are.
void HeadlessToolkit::ClearRecords() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_messageBoxes.clear();
  m_fileDialogs.clear();
  m_changes.clear();
  m_modalRuns.clear();
}

void HeadlessToolkit::Register(HeadlessWindow* window) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_windows.push_back(window);
}

void HeadlessToolkit::Unregister(HeadlessWindow* window) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void HeadlessToolkit::SetKeepChanges(bool keep) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_bKeepChanges = keep;
}

void HeadlessToolkit::RecordChange(const ControlChange& change) {
  // Kept before the listener is called, so a listener that asks for Changes finds this one there.
  // The recursive mutex lets it do so on the same thread.
  if (m_bKeepChanges) m_changes.push_back(change);
  if (m_changeListener) m_changeListener(change);
}

int HeadlessToolkit::AskMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  std::size_t slot = 0;
  MessageBoxHandler handler;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    slot = m_messageBoxes.size();
    // Entered before the handler runs, so boxes are listed in the order they were asked. The
    // answer reads 0 until it is filled in below.
    m_messageBoxes.push_back({text, caption, type, 0});
    handler = m_messageBoxHandler;
  }
  // Unlocked: the answer may take the time of a user, and other threads go on.
  const int answer = handler(text, caption, type);
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_messageBoxes[slot].answer = answer;
  return answer;
}

FileDialogResult HeadlessToolkit::AskFileDialog(const FileDialogRequest& request, std::string* path) {
  FileDialogHandler handler;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Copied so that the handler can run unlocked and may even replace itself through the setter.
    handler = m_fileDialogHandler;
  }
  std::string chosen;
  const FileDialogResult result = handler(request, &chosen);
  if (result == FileDialogResult::Ok) {
    // The completed name goes both to the caller and into the record: "save" with the default
    // extension "bin" becomes "save.bin" in both.
    chosen = WithDefaultExtension(chosen, request.defaultExtension);
    if (path) *path = chosen;
  } else {
    // A failed dialog's answer is why it failed.
    if (path && result == FileDialogResult::Failed) *path = chosen;
    // The record holds a path only for Ok; the reason of a failure goes to the caller alone.
    chosen.clear();
  }
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Entered after the answer, unlike a message box, so overlapping dialogs are listed in the order
  // they were answered.
  m_fileDialogs.push_back({request, result, chosen});
  return result;
}

void HeadlessToolkit::EnterModal(HeadlessWindow& window) {
  ModalHandler handler;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_modalRuns.push_back(window.DialogId());
    handler = m_modalHandler;
  }
  // Runs unlocked, since it plays the user while other threads may need the window. With an empty
  // handler RunModal simply goes on to wait for EndDialog.
  if (handler) handler(window);
}

}  // namespace ui
