// SPDX-License-Identifier: MIT
#include "workflows/filefault.h"

#include "driver/feedback.h"
#include "platform/file.h"
#include "workflows/jobsettings.h"

// Drops the reply that ShowMessage returns: the message informs, and no answer steers the caller.
void ShowFileError(const JobServices& services, const char* text) {
  services.feedback.ShowMessage({MessageKind::Error, text, "", services.files.LastFault()});
}
