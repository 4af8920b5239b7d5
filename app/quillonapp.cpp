// SPDX-License-Identifier: MIT
#include "app/quillonapp.h"

#include <algorithm>

#include "app/quillondlg.h"

BOOL CQuillonApp::InitInstance() {
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  CQuillonDlg dlg(cmdInfo.m_strFileName, nullptr, *this);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  if (dlg.AutoMode()) {
    dlg.JoinWorker();
    // The reason is the run's last line: a box of several lines becomes one.
    std::string fault = dlg.AutoModeFault();
    std::replace(fault.begin(), fault.end(), '\n', ' ');
    m_nExitCode = dlg.AutoModeWritten() ? 0 : 1;
    if (m_nExitCode != 0)
      m_strExitReason = cmdInfo.m_strFileName + ": the image was not written" + (fault.empty() ? "" : ": " + fault);
  }
  // No message loop of our own: the program ends with the dialog.
  return FALSE;
}
