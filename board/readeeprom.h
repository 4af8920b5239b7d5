// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

class IFile;
struct BoardTarget;

// Reads the first `count` bytes of the board configuration EEPROM, from
// address 0, into `destination` (at least `count` bytes, or null) and/or
// appends them to `file` (open and writable, or null), over the board's
// path. Sets the progress position after every request;
// the caller sets the range. False after a failure, for which a message
// has been shown; what was read before it stays in the destination and
// the file. A stop on the board's link ends it before its next request,
// silently, with the bytes read by then recorded there.
bool ReadBoardEEPROM(const BoardTarget& board, std::uint8_t* destination, std::uint32_t count, IFile* file);

// Reads the `count` bytes from EEPROM address `start` on into
// `destination`, as ReadBoardEEPROM reads from 0; progress counts from the
// range's first byte.
bool ReadBoardRange(const BoardTarget& board, std::uint8_t* destination, std::uint32_t start, std::uint32_t count);
