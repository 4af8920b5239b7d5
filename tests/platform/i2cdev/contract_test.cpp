// SPDX-License-Identifier: MIT
// The i2c-dev backend on its fake bus against the backend contract.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/backendcontract.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"

namespace {

// A Dravin 5231 board whose adapter carries a 24C32 board EEPROM.
contract::Opened ModelBoard() {
  auto board = std::make_shared<I2cDevBoard>("0x5231");
  board->wires->devices = {std::make_shared<EepromModel>(EepromModel::k24C32, 0x50, *board->clock)};
  FakeWires* wires = board->wires.get();
  return {std::shared_ptr<IComRuntime>(board, board->runtime.get()), [wires] { wires->transferErrors = {EIO}; }};
}

TEST(BackendContract, TheI2cDevBackendOnAFakeBus) {
  ChannelLimits limits;
  limits.maxReadBytes = 8192;
  limits.boardPageBytes = EepromModel::k24C32.pageBytes;
  limits.pauseMs = 0;
  limits.writeCycleAfterReturn = true;
  contract::Check({"i2c-dev",
                   &ModelBoard,
                   KSCATEGORY_VIDEO,
                   CLSID_DeviceControlCategory,
                   {{"Board I2C", "5231", kChipClassDravin5231}},
                   false,
                   EepromModel::k24C32.size,
                   true,
                   false,
                   true,
                   limits});
}

}  // namespace
