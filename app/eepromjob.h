// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "workflows/jobsettings.h"

class CQuillonDlg;

// What the worker thread is to do. The dialog owns the one record and every
// start reuses it, settings taken anew; the worker reads it once, at its
// beginning.
struct EepromJob {
  CQuillonDlg* pDlg = nullptr;      // not owned
  std::string strFileName;          // full path of the image file
  std::int32_t bWriteToEeprom = 0;  // nonzero: program from the file; zero: save to it
  // A front end's comparison: the EEPROM read against the file, nothing
  // written (bWriteToEeprom is zero).
  bool bCompare = false;
  bool bErase = false;  // erase the board EEPROM: no file, the flags above unused
  JobSettings settings;
};

enum class TransferKind { Save, Program, Compare, Erase };
