// SPDX-License-Identifier: MIT
#include "platform/qt/toolkit.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/qt/window.h"

namespace ui {
namespace {

class QtWorkerThread : public IWorkerThread {
 public:
  explicit QtWorkerThread(QThread* thread) : m_thread(thread) {}
  ~QtWorkerThread() override {
    if (QThread::currentThread() != m_thread) {
      m_thread->wait();
      delete m_thread;
    } else {
      // A worker that drops its own handle: the thread object goes when it ends.
      QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
  }
  void Join() override {
    if (QThread::currentThread() != m_thread) m_thread->wait();
  }

 private:
  QThread* m_thread;
};

}  // namespace

std::unique_ptr<IDialogWindow> QtToolkit::CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                             IDialogWindow* parent) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  auto* owner = dynamic_cast<QtWindow*>(parent);
  std::unique_ptr<IDialogWindow> window;
  const auto create = [&] { window = std::make_unique<QtWindow>(dialog, events, owner); };
  // Widgets belong to the UI thread.
  if (QThread::currentThread() == qApp->thread())
    create();
  else
    QMetaObject::invokeMethod(qApp, create, Qt::BlockingQueuedConnection);
  return window;
}

std::unique_ptr<IWorkerThread> QtToolkit::StartThread(std::function<void()> body) {
  QThread* thread = QThread::create(std::move(body));
  thread->start();
  // A thread that could not be created is neither running nor finished.
  if (!thread->isRunning() && !thread->isFinished()) {
    delete thread;
    return nullptr;
  }
  return std::make_unique<QtWorkerThread>(thread);
}

}  // namespace ui
