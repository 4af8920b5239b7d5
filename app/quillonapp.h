#pragma once
#include "platform/dialog/afx.h"

// The application: runs the main dialog on the command line's image path
// and ends when the dialog closes.
class CQuillonApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  BOOL InitInstance() override;
};
