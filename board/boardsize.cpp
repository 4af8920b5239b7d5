// SPDX-License-Identifier: MIT
#include "board/boardsize.h"

#include <new>
#include <stdexcept>
#include <string>

#include "board/boardpath.h"
#include "board/boardtarget.h"
#include "driver/feedback.h"

// Checks a board's size and gets buffer memory for a transfer, showing a message on failure. The
// two refusals return true to stop the caller, whereas AllocateBuffer returns true on success.
bool RefuseBoardSize(const BoardTarget& board) {
  const int size = board.size;
  if (size > 0) return false;
  board.link.feedback.ShowError("The EEPROM size " + std::to_string(size) +
                                " is not valid: choose a size or type a number of bytes above 0!");
  return true;
}

bool RefuseBoardReadSize(const BoardTarget& board) {
  if (RefuseBoardSize(board)) return true;
  // The size is above 0 here, so the cast cannot turn a negative into a huge number; exactly the
  // limit passes.
  if (static_cast<std::uint64_t>(board.size) <= kBoardEepromLimit) return false;
  board.link.feedback.ShowMessage({MessageKind::Error, "Reading more than 4MB is not supported", "Error", ""});
  return true;
}

bool AllocateBuffer(IFeedback& feedback, std::vector<std::uint8_t>* buffer, std::size_t bytes) {
  try {
    buffer->assign(bytes, 0);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {  // more than a vector can hold
  }
  // A failed call leaves the vector empty, not with its earlier contents.
  buffer->clear();
  feedback.ShowError("Not enough memory for a buffer of " + std::to_string(bytes) + " bytes!");
  return false;
}
