#pragma once
#include <string>

#include "driver/outcome.h"
#include "workflows/jobsettings.h"

// Programs the selected EEPROM from the image file at `path` after checking
// it, and for the board EEPROM verifies the written bytes when asked to.
Outcome ProgramEepromFromFile(const JobSettings& settings, const JobServices& services,
                              const std::string& path);
