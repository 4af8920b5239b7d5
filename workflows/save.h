#pragma once
#include <string>

#include "driver/outcome.h"

class IOperationHost;

// Reads the selected EEPROM whole into the file at `path`. The content is
// gathered in a new file next to it and replaces `path` only when complete,
// so a failed read leaves an earlier file untouched and no file where there
// was none.
Outcome SaveEepromToFile(IOperationHost& host, const std::string& path);
