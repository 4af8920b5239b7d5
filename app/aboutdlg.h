// SPDX-License-Identifier: MIT
#pragma once
#include "platform/dialog/afx.h"

// The About box: the program's name and version.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg(CWnd* parent, CWinApp& app);
};
