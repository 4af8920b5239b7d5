#pragma once
#include <cstdint>

// What the tool relies on of the boards' hardware, one home for each fact.
// The simulated board keeps its own copies on purpose: it stands for the
// hardware, so a change on one side shows as a failing test.

// The board configuration EEPROM's address on the board's I2C bus.
constexpr std::uint8_t kBoardEepromI2CAddress = 0xA0;
// Bytes per board-access request with 4-byte (wide) addresses.
constexpr std::uint32_t kWideChunk = 241;
// The pause before every chunk or page transfer; the EEPROMs need it to
// finish a write, and there is no polling.
constexpr std::uint32_t kTransferPauseMs = 10;
// EEPROM addresses 0 up to this hold the PCI configuration region.
constexpr std::uint32_t kPciConfigEnd = 16;
