// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/afx.h"

#include <string>

// The application: runs the main dialog on the command line's image path
// and ends when the dialog closes.
class CQuillonApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  BOOL InitInstance() override;
  // 0, unless the automatic mode did not write its image (and verify it,
  // when asked): then 1, so that a script or a line station can tell.
  int ExitInstance() override { return m_nExitCode; }
  // Why the exit status is 1, in one line naming the image; empty on 0.
  const std::string& ExitReason() const { return m_strExitReason; }

 private:
  int m_nExitCode = 0;
  std::string m_strExitReason;
};
