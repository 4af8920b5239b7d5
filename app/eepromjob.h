#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog/afx.h"
#include "workflows/jobsettings.h"

class CQuillonDlg;

// What the worker thread is to do. The dialog owns the one record and every
// start reuses it, settings taken anew; the worker reads it once, at its
// beginning.
struct EepromJob {
  CQuillonDlg* pDlg = nullptr;  // not owned
  std::string strFileName;      // full path of the image file
  std::int32_t bWriteToEeprom = 0;  // nonzero: program from the file; zero: save to it
  BOOL bErase = FALSE;  // erase the board EEPROM; no file, the flag above unused
  JobSettings settings;
};
