#pragma once
#include <string>

#include "driver/outcome.h"

class IOperationHost;

// Programs the selected EEPROM from the image file at `path` after checking
// it, and for the board EEPROM verifies the written bytes when asked to.
Outcome ProgramEepromFromFile(IOperationHost& host, const std::string& path);
