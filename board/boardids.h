// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "board/boardtarget.h"

// What an ID read leaves for the "Device ID" group and later operations.
struct IdReadout {
  bool read = false;          // the fields are to show the texts (empty when not found)
  bool located = false;       // with `read`: "Write" may stay enabled; else it is disabled
  bool whole = true;          // no read of it failed (class 1: the START block's either)
  std::string vendor, board;  // four hexadecimal digits each
  IdState ids;                // the board's ID state with what this read found
  bool Located() const { return read && located; }
  bool Succeeded() const { return Located() && whole; }
};

// Reads the vendor and board IDs from the board configuration EEPROM by the
// board's chip class. Class 0 also finds the ID position (0 when the script
// has no ID entry); class 1 also the position of the chip's START block
// (unknown when the header is not valid). A failed read gives `read` false;
// a failed read of the START block shows the IDs, which stay writable, but
// does not succeed.
IdReadout ReadBoardIds(const BoardTarget& board);

// Writes the IDs typed in the two fields back by the board's chip class;
// class 1 also rewrites the header checksum. Writes nothing and says why
// when a field is not an ID or the IDs cannot be reached (no known ID
// position, or the block in the PCI configuration region that the I2C path
// protects).
// True when the update was written.
bool WriteBoardIds(const BoardTarget& board, const std::string& vendorText, const std::string& boardText);
