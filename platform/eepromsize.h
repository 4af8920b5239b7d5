// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/com/com.h"

// {7A968E81-5DDA-456D-8E95-3FDE6B96DAFD}
inline const IID IID_IBoardEepromSize{0x7A968E81, 0x5DDA, 0x456D, {0x8E, 0x95, 0x3F, 0xDE, 0x6B, 0x96, 0xDA, 0xFD}};

// Offered by a capture-filter object whose channel reaches the board EEPROM
// as a bare chip on a bus, so that it must know the chip's size to address
// it. A board driver that knows its own EEPROM offers none; callers then go
// on without it. The size holds for the control interfaces taken after it
// is set; 0 means not known, and such a channel refuses board-EEPROM
// requests rather than guess.
class IBoardEepromSize : public IUnknown {
 public:
  virtual HRESULT SetBoardEepromSize(std::uint32_t bytes) = 0;
};
