#include "app/quillonapp.h"

#include "app/quillondlg.h"

BOOL CQuillonApp::InitInstance() {
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  CQuillonDlg dlg(cmdInfo.m_strFileName, nullptr, *this);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // No message loop of our own: the program ends with the dialog.
  return FALSE;
}
