// SPDX-License-Identifier: MIT
#include "app/aboutdlg.h"

#include "app/templates.h"

// Builds the About box from the template for the application's kind of boards.
CAboutDlg::CAboutDlg(CWnd* parent, CWinApp& app)
    : CDialog(AboutDialogTemplate(BoardsOf(app.Services().com)), parent, app) {}
