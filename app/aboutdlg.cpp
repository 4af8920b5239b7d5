#include "app/aboutdlg.h"

#include "app/templates.h"

CAboutDlg::CAboutDlg(CWnd* parent, CWinApp& app) : CDialog(AboutDialogTemplate(), parent, app) {}

// OK closes the box; the framework's base routes no button by itself.
bool CAboutDlg::OnCmdMsg(int id, ui::Notification code) {
  if (id == IDOK && code == ui::Notification::Clicked) {
    OnOK();
    return true;
  }
  return CDialog::OnCmdMsg(id, code);
}
