// SPDX-License-Identifier: MIT
#include "main/dialogs.h"

#include "batch/runfiles.h"
#include "workflows/dialogrules.h"

namespace {

// The operation's worker belongs to the run that starts it: what the
// bench's files say during its requests is that run's.
std::unique_ptr<IOperationThread> StartRunThread(std::function<void()> body) {
  return StartOwnThread(CRunFiles::Carried(std::move(body)));
}

}  // namespace

CBatchFrontEnd::Dialogs BatchDialogs(IComRuntime& com, IPause& pause) {
  return {[&com, &pause](IFileSystem& files, IDialogListener& listener, int device) -> std::unique_ptr<IDialogSeam> {
    auto rules = std::make_unique<CDialogRules>(
        DialogServices{com, pause, files, [] { return std::chrono::steady_clock::now(); }, &StartRunThread}, listener);
    rules->SetInitialDevice(device);
    // Lists the devices, and says why when there are none.
    rules->Open();
    return rules;
  }};
}
