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
  // Held by shared_ptr because the test hands out only the board's runtime, while the clock and
  // wires under it must live as long.
  auto board = std::make_shared<I2cDevBoard>("0x5231");
  // The chip model takes the board's own clock, so its storing time passes in the same time as the
  // backend's waits.
  board->wires->devices = {std::make_shared<EepromModel>(EepromModel::k24C32, 0x50, *board->clock)};
  FakeWires* wires = board->wires.get();
  // The returned pointer addresses the runtime but owns the whole board. The callback keeps a bare
  // pointer to the wires, so it may be called only while that runtime is held.
  return {std::shared_ptr<IComRuntime>(board, board->runtime.get()), [wires] { wires->transferErrors = {EIO}; }};
}

TEST(BackendContract, TheI2cDevBackendOnAFakeBus) {
  ChannelLimits limits;
  limits.maxReadBytes = 8192;
  // Taken from the model's own chip, so limit and model cannot drift apart.
  limits.boardPageBytes = EepromModel::k24C32.pageBytes;
  limits.pauseMs = 0;
  limits.writeCycleAfterReturn = true;
  contract::Check({"i2c-dev",
                   &ModelBoard,
                   KSCATEGORY_VIDEO,
                   CLSID_DeviceControlCategory,
                   {{"Board I2C",
                     "\\\\?\\pci#ven_1a2b&dev_5231&subsys_0002abcd&rev_00#i2c-3#"
                     "{6994AD05-93EF-11D0-A3CC-00A0C9223196}\\global",
                     "5231", kChipClassDravin5231, std::nullopt}},
                   false,
                   EepromModel::k24C32.size,
                   true,
                   false,
                   true,
                   limits});
}

}  // namespace
