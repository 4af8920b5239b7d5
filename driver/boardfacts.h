// SPDX-License-Identifier: MIT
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
// The largest board EEPROM (4 MiB): no transfer ends beyond it.
constexpr std::uint32_t kBoardEepromLimit = 4u * 1024 * 1024;

// The channel decoder on the board's I2C bus, and its registers.
constexpr std::uint8_t kChDecAddress = 0x10;
constexpr std::uint8_t kControlRegister = 0x07;  // selects what its EEPROM lines reach
constexpr std::uint8_t kControlEepromAccess = 0x02;
constexpr std::uint8_t kControlNormal = 0x00;
constexpr std::uint8_t kGpioRegister = 0x3C;  // 0x3C..0x41, always six together
// The EEPROM behind the channel decoder: its bus address, size and page.
constexpr std::uint8_t kDspEepromAddress = 0xA2;
constexpr std::uint32_t kDspEepromSize = 32768;
constexpr std::uint32_t kDspPageSize = 64;
