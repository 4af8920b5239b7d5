// SPDX-License-Identifier: MIT
#include "main/dialogs.h"

#include "app/dialogsession.h"
#include "batch/runfiles.h"
#include "platform/headless/toolkit.h"

namespace {

// The operation's worker belongs to the run that starts it: what the
// bench's files say during its requests is that run's.
class CRunToolkit final : public ui::HeadlessToolkit {
 public:
  std::unique_ptr<ui::IWorkerThread> StartThread(std::function<void()> body) override {
    return HeadlessToolkit::StartThread(CRunFiles::Carried(std::move(body)));
  }
};

}  // namespace

CBatchFrontEnd::Dialogs HeadlessDialogs(const std::string& appName, IComRuntime& com, IPause& pause) {
  return {[appName, &com, &pause](IFileSystem& files, IDialogListener& listener,
                                  int device) -> std::unique_ptr<IDialogSeam> {
    auto toolkit = std::make_unique<CRunToolkit>();
    // Nothing reads the window's changes; a long run would fill memory.
    toolkit->SetKeepChanges(false);
    auto session = std::make_unique<CDialogSession>(appName, std::move(toolkit),
                                                    PlatformServices{nullptr, &com, &files, &pause}, listener, device);
    if (!session->Open()) return nullptr;
    return session;
  }};
}
