// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "driver/outcome.h"
#include "workflows/jobsettings.h"

// Reads the selected EEPROM whole into the file at `path`. The content is
// gathered in a new file next to it and replaces `path` only when complete,
// so a failed read leaves an earlier file untouched and no file where there
// was none.
Outcome SaveEepromToFile(const JobSettings& settings, const JobServices& services, const std::string& path);
