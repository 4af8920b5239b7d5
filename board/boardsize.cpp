#include "board/boardsize.h"

#include <string>

#include "driver/host.h"
#include "platform/dialog/backend.h"

bool RefuseBoardSize(IOperationHost& host) {
  const int size = host.EepromSize();
  if (size > 0) return false;
  host.ShowError("The EEPROM size " + std::to_string(size) +
                 " is not valid: choose a size or type a number of bytes above 0!");
  return true;
}
