// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "driver/outcome.h"
#include "workflows/jobsettings.h"

// Programs the selected EEPROM from the image file at `path` after checking
// it, and for the board EEPROM verifies the written bytes when asked to.
// `*boardWritten`, when given, tells whether any byte may have reached the
// board EEPROM, so that what an earlier ID read found there is stale.
Outcome ProgramEepromFromFile(const JobSettings& settings, const JobServices& services, const std::string& path,
                              bool* boardWritten = nullptr);
