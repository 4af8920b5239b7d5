#pragma once
#include <string>

#include "driver/outcome.h"

class IOperationHost;

// Reads the range of the selected EEPROM that programming the image file
// at `path` would write, placed by the same rules, and compares it byte for
// byte. Nothing is written. Succeeded when equal; Failed after a refusal,
// a failed read or a difference (told to the host's mismatch hook).
Outcome CompareEepromWithFile(IOperationHost& host, const std::string& path);
