// SPDX-License-Identifier: MIT
#pragma once

// How an operation ended, for callers that need more than what the user
// was shown (the non-interactive front end's exit status).
enum class Outcome {
  Succeeded,
  Failed,     // a check, a transfer or a file step failed; its message was shown
  Cancelled,  // the user's answer stopped it before anything was written
};
