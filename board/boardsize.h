#pragma once

struct BoardTarget;

// A custom size of 0 or below cannot be a board EEPROM's; shows why and
// gives true so that the caller sends nothing.
bool RefuseBoardSize(const BoardTarget& board);
