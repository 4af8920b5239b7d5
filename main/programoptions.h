// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/optiontable.h"

// The options of the program itself, as main() reads them before it picks
// a front end.
struct ProgramOptions {
  bool batch = false;
  bool help = false;  // --help or --version without --batch: said before any window
  bool version = false;
  std::string backend;                 // after parsing: --backend=, else sim for --sim=, else the first built
  std::optional<std::string> toolkit;  // none: the first of this build
  std::uint32_t i2cPage = 0;           // --i2c-page=BYTES: the board EEPROM's page; 0: from its size
  std::optional<std::string> i2cBus;   // --i2c-bus=BUS; none: the adapters of PCI boards
  std::optional<std::string> board;    // --board=MODEL; none: the adapter's PCI device ID
  std::optional<std::string> simDir;   // none: the built-in bench
  std::string trace;                   // --trace=FILE: every driver request goes there
  std::vector<std::string> rest;       // for the batch front end, and the window's image
  bool readsBoards = false;            // the run only reads the boards, and so the bench's files
};

// The program's options in argv[1..argc-1]; the first fault goes to *error
// (when it is empty).
ProgramOptions ParseProgramOptions(int argc, const char* const* argv, const BuildFeatures& build, std::string* error);

// The window's usage text, shown with a usage error, and its --help; both
// end in a line break.
std::string WindowUsage(const std::string& appName, const BuildFeatures& build);
std::string WindowHelp(const std::string& appName, const BuildFeatures& build);
