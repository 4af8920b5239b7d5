// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/com/hresult.h"
#include "platform/i2cdev/ackpoll.h"
#include "platform/i2cdev/busclock.h"
#include "platform/i2cdev/chiptransfers.h"
#include "platform/i2cdev/geometry.h"
#include "platform/proto/decode.h"

namespace i2cdev {

// The board EEPROM answers at 0xA0 (7-bit 0x50 and, with block bits, the
// addresses above it); the board-access set reaches the same chip.
constexpr std::uint16_t kBoardEepromAddress = 0x50;

// What one request goes through: the transfers of the board's adapter, the
// clock of the acknowledge polling, the board EEPROM as the dialog sized it
// (size 0: not addressable, `boardRefusal` says why), and the page write
// still to be polled, which the request settles before its first transfer
// and may leave for the next.
struct BusAccess {
  IChipTransfers& transfers;
  IBusClock& clock;
  const EepromGeometry& board;
  const std::string& boardRefusal;
  PendingWrite& pending;
};

// Polls the pending page write, if any, until the chip has stored it: S_OK,
// or a failure with *why set when the chip stayed busy.
HRESULT SettleWrite(const BusAccess& access, std::string* why);

// Carries out one decoded request on the board's bus: S_OK, or a failure
// code. A request that cannot be mapped onto the chip byte for byte is
// refused before anything is sent, and so is one the adapter lacks the
// transfers for; then, and when an EEPROM did not finish its write in time,
// *why says so (otherwise it is left empty). The firmware version is not
// reachable over I2C and gives E_NOTIMPL.
HRESULT CarryOut(const proto::Request& request, const BusAccess& access, std::string* why);

}  // namespace i2cdev
