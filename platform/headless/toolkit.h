// SPDX-License-Identifier: MIT
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog/backend.h"
#include "platform/headless/records.h"

namespace ui {

class HeadlessWindow;

// A window backend without a screen. Control state lives in memory; the test
// (or a non-interactive front end) plays the user through HeadlessWindow and
// scripts the answers of message boxes, file dialogs and nested modal runs
// here. Every window of the toolkit shares one lock, so the worker thread may
// call in while the driving thread clicks.
class HeadlessToolkit : public IUiToolkit {
 public:
  // Answers a message box; the default answers IDOK.
  using MessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
  // Answers a file dialog, setting the path on Ok; the default cancels.
  using FileDialogHandler = std::function<FileDialogResult(const FileDialogRequest& request, std::string* path)>;
  // Runs when a window enters RunModal, on that thread, and may end it. The
  // default presses Escape in a window that has a parent (an About box) and
  // leaves a top-level window waiting for EndDialog.
  using ModalHandler = std::function<void(HeadlessWindow& window)>;
  // Hears every control change, in order, under the toolkit's lock: it may
  // read windows but must not wait for another thread.
  using ChangeListener = std::function<void(const ControlChange& change)>;

  HeadlessToolkit();
  ~HeadlessToolkit() override;

  std::unique_ptr<IDialogWindow> CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                    IDialogWindow* parent) override;
  std::unique_ptr<IWorkerThread> StartThread(std::function<void()> body) override;

  void SetMessageBoxHandler(MessageBoxHandler handler);
  void SetFileDialogHandler(FileDialogHandler handler);
  void SetModalHandler(ModalHandler handler);
  void SetChangeListener(ChangeListener listener);
  // Off: changes still reach the listener but are not kept (a long run
  // would keep millions).
  void SetKeepChanges(bool keep);
  // From now on no worker thread can be started.
  void SetThreadStartFails(bool fails);
  // Returns once every worker thread started here has run its body.
  void WaitForWorkers() const;

  // The newest live window built from template `dialogId`, or null.
  HeadlessWindow* Window(int dialogId) const;

  std::vector<MessageBoxRecord> MessageBoxes() const;
  std::vector<FileDialogRecord> FileDialogs() const;
  std::vector<ControlChange> Changes() const;
  // Templates of the windows that entered RunModal, in order.
  std::vector<int> ModalRuns() const;
  void ClearRecords();

 private:
  friend class HeadlessWindow;

  std::recursive_mutex& Lock() const { return m_mutex; }
  template <class T>
  void Store(T& member, T value);
  void Register(HeadlessWindow* window);
  void Unregister(HeadlessWindow* window);
  void RecordChange(const ControlChange& change);  // caller holds the lock
  int AskMessageBox(const std::string& text, const std::string& caption, unsigned type);
  FileDialogResult AskFileDialog(const FileDialogRequest& request, std::string* path);
  void EnterModal(HeadlessWindow& window);

  // The bodies still running; shared, as a detached worker may outlive us.
  struct Workers {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
  };

  mutable std::recursive_mutex m_mutex;
  std::shared_ptr<Workers> m_workers = std::make_shared<Workers>();
  MessageBoxHandler m_messageBoxHandler;
  FileDialogHandler m_fileDialogHandler;
  ModalHandler m_modalHandler;
  ChangeListener m_changeListener;
  bool m_bThreadStartFails = false;
  bool m_bKeepChanges = true;
  std::vector<HeadlessWindow*> m_windows;
  std::vector<MessageBoxRecord> m_messageBoxes;
  std::vector<FileDialogRecord> m_fileDialogs;
  std::vector<ControlChange> m_changes;
  std::vector<int> m_modalRuns;
};

}  // namespace ui
