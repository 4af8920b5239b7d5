// SPDX-License-Identifier: MIT
#include "driver/drivererror.h"

#include <cstdio>

#include "driver/feedback.h"
#include "platform/os/resulttext.h"

std::string ResultDetail(HRESULT hr) {
  char code[32];
  std::snprintf(code, sizeof code, "HRESULT 0x%08X", static_cast<unsigned>(hr));
  // A positive code is no failure of the system's: S_FALSE, "not done".
  const std::string text = FAILED(hr) ? SystemTextOf(hr) : std::string();
  return text.empty() ? std::string(code) : std::string(code) + ": " + text;
}

void ShowDriverError(IFeedback& feedback, const std::string& text, HRESULT hr) {
  feedback.ShowMessage({MessageKind::Error, text, "", ResultDetail(hr)});
}
