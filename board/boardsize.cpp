#include "board/boardsize.h"

#include <string>

#include "board/boardtarget.h"
#include "driver/feedback.h"

bool RefuseBoardSize(const BoardTarget& board) {
  const int size = board.size;
  if (size > 0) return false;
  board.link.feedback.ShowError("The EEPROM size " + std::to_string(size) +
                 " is not valid: choose a size or type a number of bytes above 0!");
  return true;
}
