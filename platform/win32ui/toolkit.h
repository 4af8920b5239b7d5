// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/backend.h"

namespace ui {

// Windows of the system's own controls; a window's thread is the one that
// creates it (its owner's, for an owned one).
class Win32Toolkit : public IUiToolkit {
 public:
  std::unique_ptr<IDialogWindow> CreateDialogWindow(const DialogTemplate& dialog, IDialogEvents& events,
                                                    IDialogWindow* parent) override;
  std::unique_ptr<IWorkerThread> StartThread(std::function<void()> body) override;
};

}  // namespace ui
