#pragma once
#include "platform/hresult.h"
#include "platform/i2cdev/i2cbus.h"
#include "platform/pause.h"
#include "platform/proto/decode.h"

namespace i2cdev {

// The board EEPROM that the board-access set reaches: 0xA0 on the bus, two
// address bytes, written in pages of (at least) 32 bytes.
constexpr std::uint16_t kBoardEepromAddress = 0x50;
constexpr std::uint32_t kBoardEepromPage = 32;
// The EEPROM's internal write cycle, during which it answers nothing.
constexpr std::uint32_t kWriteCycleMs = 10;

// Carries out one decoded request on the board's bus: S_OK, or a failure
// code. The firmware version is not reachable over I2C and gives E_NOTIMPL.
HRESULT CarryOut(const proto::Request& request, II2cBus& bus, IPause& pause);

}  // namespace i2cdev
