// SPDX-License-Identifier: MIT
#pragma once
#include <QCoreApplication>
#include <QWidget>

#include "platform/qt/toolkit.h"
#include "platform/qt/window.h"
#include "tests/support/dialogrig.h"

// The main dialog in a real Qt window on a simulated bench.
class QtRig {
 public:
  // `pause` null: the bench's virtual clock, with its hook; time passes
  // only in the bench's pauses.
  explicit QtRig(const std::vector<sim::BoardConfig>& boards, IPause* pause = nullptr)
      : app(PlatformServices{&toolkit, &bench.Com(), &files, pause ? pause : &hooked, nullptr, {}, [this] {
                               return std::chrono::steady_clock::time_point(
                                   std::chrono::milliseconds(bench.VirtualMilliseconds()));
                             }}) {
    for (const sim::BoardConfig& config : boards) bench.AddBoard(config);
    app.SetAppName("quillon");
  }
  QWidget* Control(int id) {
    auto* window = dynamic_cast<ui::QtWindow*>(dlg.Window());
    return window ? window->Widget()->findChild<QWidget*>(QStringLiteral("id%1").arg(id)) : nullptr;
  }

  sim::Bench bench;
  HookedPause hooked{bench.Pause()};
  ui::QtToolkit toolkit;
  MemoryFileSystem files;
  CWinApp app;
  CQuillonDlg dlg{"", nullptr, app};
};

// Serves the UI thread's events until `done`.
template <class Done>
void ServeUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Serves the UI thread until the start-up ID read on the worker has shown
// the IDs and ended.
inline void ServeUntilIdsRead(QtRig& rig) {
  ServeUntil([&] { return !rig.dlg.Window()->GetText(IDC_VENDOR_ID).empty() && !rig.dlg.IsWorkerRunning(); });
  rig.dlg.JoinWorker();
}
