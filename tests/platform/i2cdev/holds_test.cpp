// SPDX-License-Identifier: MIT
// Two processes on one adapter: each is a runtime of its own over the same
// wires, as two programs have their own descriptors of one device node.
#include <gtest/gtest.h>

#include <string>

#include "driver/requests.h"
#include "platform/i2cdev/errors.h"
#include "platform/kscontrol.h"
#include "tests/support/i2cdevboard.h"

namespace {

// A control interface of the board as the process `com` sees it.
ComPtr<IKsControl> ControlOf(IComRuntime& com) {
  ComPtr<IBaseFilter> filter = FirstFilter(com, KSCATEGORY_VIDEO);
  ComPtr<IKsControl> control;
  EXPECT_TRUE(filter && filter->QueryInterface(IID_IKsControl, control.OutVoid()) == S_OK);
  return control;
}

// One byte of the channel decoder's registers: a read on the wires.
HRESULT ReadOnce(IKsControl& control) {
  std::uint8_t sub = 0x3C;
  std::uint8_t byte = 0;
  return req::SendI2CRead(control, 0x10, &sub, 1, &byte, 1);
}

TEST(AdapterHolds, AWriterIsAloneOnItsAdapterAndReadersShareOnlyWherePlainI2cKeepsTheirReadsWhole) {
  struct Case {
    const char* name;
    unsigned long functions;
    bool firstWrites;
    bool secondWrites;
    bool secondAdmitted;
  };
  const Case cases[] = {
      {"two readers on plain I2C", I2C_FUNC_I2C, false, false, true},
      {"a writer after a reader", I2C_FUNC_I2C, false, true, false},
      {"a reader after a writer", I2C_FUNC_I2C, true, false, false},
      {"two writers", I2C_FUNC_I2C, true, true, false},
      {"two readers on an SMBus-only adapter", 0x1fff8008, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    I2cDevBoard board;
    board.wires->functions = c.functions;
    auto first = board.Process("200 (first)", c.firstWrites);
    auto second = board.Process("300 (second)", c.secondWrites);
    auto held = ControlOf(*first);
    ASSERT_EQ(ReadOnce(*held.Get()), S_OK);
    const std::size_t before = board.wires->transfers.size() + board.wires->smbus.size();

    const HRESULT hr = ReadOnce(*ControlOf(*second).Get());
    if (c.secondAdmitted) {
      EXPECT_EQ(hr, S_OK);
      continue;
    }
    EXPECT_EQ(hr, i2cdev::E_BUSY);
    EXPECT_EQ(board.wires->transfers.size() + board.wires->smbus.size(), before) << "nothing sent";
    EXPECT_NE(board.errors.str().find("/fake/i2c-3 is in use by another process, 200 (first); nothing was sent"),
              std::string::npos)
        << board.errors.str();
  }
}

TEST(AdapterHolds, AHoldLastsWhileTheProcessUsesTheAdapterOrToTheEndOfABatchRun) {
  for (const bool holdForRun : {false, true}) {
    SCOPED_TRACE(holdForRun ? "kept for the run" : "kept while an interface lives");
    I2cDevBoard board;
    auto first = board.Process("200 (first)", true, holdForRun);
    auto other = board.Process("300 (other)", false);
    {
      // An operation inside another one (an ID read) shares its process's hold.
      auto outer = ControlOf(*first);
      ASSERT_EQ(ReadOnce(*outer.Get()), S_OK);
      EXPECT_EQ(ReadOnce(*ControlOf(*first).Get()), S_OK);
      EXPECT_EQ(board.wires->heldAlone, 1);
      EXPECT_EQ(ReadOnce(*ControlOf(*other).Get()), i2cdev::E_BUSY);
    }
    EXPECT_EQ(ReadOnce(*ControlOf(*other).Get()), holdForRun ? i2cdev::E_BUSY : S_OK);
    first.reset();
    EXPECT_EQ(ReadOnce(*ControlOf(*other).Get()), S_OK) << "given up with the process";
  }
}

}  // namespace
