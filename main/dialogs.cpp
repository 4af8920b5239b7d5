// SPDX-License-Identifier: MIT
#include "main/dialogs.h"

#include "app/dialogsession.h"
#include "platform/headless/toolkit.h"

CBatchFrontEnd::Dialogs HeadlessDialogs(const std::string& appName, IComRuntime& com, IPause& pause) {
  return {[appName, &com, &pause](IFileSystem& files, IDialogListener& listener,
                                  int device) -> std::unique_ptr<IDialogSeam> {
    auto toolkit = std::make_unique<ui::HeadlessToolkit>();
    // Nothing reads the window's changes; a long run would fill memory.
    toolkit->SetKeepChanges(false);
    auto session = std::make_unique<CDialogSession>(appName, std::move(toolkit),
                                                    PlatformServices{nullptr, &com, &files, &pause}, listener, device);
    if (!session->Open()) return nullptr;
    return session;
  }};
}
