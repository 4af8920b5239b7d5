// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

struct BoardTarget;

// Writes `count` bytes of `source` into the board configuration EEPROM,
// source position i at address `start` + i, over the board's path. When
// the path protects the PCI configuration region, the bytes that would
// land at addresses 0..15 are left out. Sets the progress position after
// every request; the caller sets the range. False after a failure, for
// which a message has been shown; what was written before it stays
// written. A stop on the board's link ends it before its next request,
// silently, with the bytes sent by then recorded there.
bool WriteBoardEEPROM(const BoardTarget& board, const std::uint8_t* source, std::uint32_t count, std::uint32_t start);
