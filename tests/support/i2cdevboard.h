// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/eepromsize.h"
#include "platform/i2cdev/runtime.h"
#include "tests/support/fakebus.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/monikers.h"

// One PCI board (device ID `deviceId`) whose I2C adapter 3 sysfs lists,
// the i2c-dev backend over the fake wires below it, and one virtual clock
// for the wires and the acknowledge polling.
class I2cDevBoard {
 public:
  explicit I2cDevBoard(const std::string& deviceId = "0x5231", std::uint32_t page = 0) : m_nPage(page) {
    sysfs.AddAdapter(3, "Board I2C", sysfs.AddPci("0000:04:00.0", {"0x1a2b", deviceId, "0xabcd", "0x0002"}));
    wires->clock = clock.get();
    runtime = Process("100 (quillon)", true);
  }

  // The backend as the process `name` has it, on the same wires: for a run
  // that `writes` or only reads, keeping its adapters to its end
  // (`holdForRun`) as batch runs do. What it says goes to `errors` too.
  std::unique_ptr<i2cdev::I2cDevRuntime> Process(const std::string& name, bool writes, bool holdForRun = false) {
    i2cdev::I2cDevOptions options;
    options.sysfsRoot = sysfs.Root();
    options.clock = clock;
    options.boardPageBytes = m_nPage;
    options.errors = &errors;
    options.writes = writes;
    options.holdForRun = holdForRun;
    return std::make_unique<i2cdev::I2cDevRuntime>(options, std::make_shared<FakeBusOpener>(wires, name));
  }

  // The board's filter bound as the dialog binds it, told the board
  // EEPROM's size as an operation tells it.
  ComPtr<IBaseFilter> Filter(std::uint32_t boardEepromSize) {
    ComPtr<IBaseFilter> filter = FirstFilter(*runtime, KSCATEGORY_VIDEO);
    EXPECT_TRUE(filter) << "the enumeration gave no filter";
    ComPtr<IBoardEepromSize> setting;
    if (filter && filter->QueryInterface(IID_IBoardEepromSize, setting.OutVoid()) == S_OK)
      setting->SetBoardEepromSize(boardEepromSize);
    return filter;
  }

  FakeSysfs sysfs;
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  std::shared_ptr<FakeWires> wires = std::make_shared<FakeWires>();
  std::ostringstream errors;
  std::unique_ptr<i2cdev::I2cDevRuntime> runtime;

 private:
  std::uint32_t m_nPage = 0;
};
