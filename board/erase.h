// SPDX-License-Identifier: MIT
#pragma once

struct BoardTarget;

// Fills the board configuration EEPROM of a class-1 board with 0xFF in
// 241-byte writes from address 65,535 over the board's size, then reports
// the outcome in a message box. The transfer buttons are disabled
// meanwhile. A size of 0 or below, and a board whose addresses end at
// 0xFFFF or below (2-byte device access, I2C), are refused before anything
// is sent. The progress position follows the erased bytes. A stop on the
// board's link ends it before the next chunk and reports what was erased.
// True when every chunk was written.
bool EraseBoardEEPROM(const BoardTarget& board);
