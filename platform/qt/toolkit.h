// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/backend.h"

namespace ui {

// Windows of Qt widgets. Needs the QApplication that main() creates; its
// thread is the UI thread.
class QtToolkit : public IUiToolkit {
 public:
  // Null without a QApplication.
  std::unique_ptr<IDialogWindow> CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                    IDialogWindow* parent) override;
  std::unique_ptr<IWorkerThread> StartThread(std::function<void()> body) override;
};

}  // namespace ui
