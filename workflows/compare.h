// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "driver/outcome.h"
#include "workflows/jobsettings.h"

// Reads the range of the selected EEPROM that programming the image file
// at `path` would write, placed by the same rules, and compares it byte for
// byte. Nothing is written. Succeeded when equal; Failed after a refusal,
// a failed read or a difference (told to the sink's mismatch hook).
Outcome CompareEepromWithFile(const JobSettings& settings, const JobServices& services, const std::string& path);
