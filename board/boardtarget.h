// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "board/boardpath.h"
#include "driver/devicelink.h"
#include "driver/devicerecord.h"

// What the last ID read of the current board found, kept by the dialog for
// the operations after it.
struct IdState {
  std::uint8_t idRecordOffset = 0;  // class 0: the ID entry's position; 0 none found
  std::int32_t startOffset = 0;     // class 1: the chip's START block position
};

// The board an operation works on, fixed when the operation starts; the
// operation reads nothing else of its caller.
struct BoardTarget {
  DeviceLink link;
  BoardPath path;
  std::int32_t size = 0;  // the board EEPROM's size in bytes, as set (may be <= 0)
  int chipClass = kNoChipClass;
  IdState ids;
};
