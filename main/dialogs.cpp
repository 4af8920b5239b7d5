// SPDX-License-Identifier: MIT
#include "main/dialogs.h"

#include "workflows/dialogrules.h"

CBatchFrontEnd::Dialogs BatchDialogs(IComRuntime& com, IPause& pause) {
  return {[&com, &pause](IFileSystem& files, IDialogListener& listener, int device) -> std::unique_ptr<IDialogSeam> {
    auto rules = std::make_unique<CDialogRules>(
        DialogServices{com, pause, files, [] { return std::chrono::steady_clock::now(); }, &StartOwnThread}, listener);
    rules->SetInitialDevice(device);
    // Lists the devices, and says why when there are none.
    rules->Open();
    return rules;
  }};
}
