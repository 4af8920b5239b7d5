// SPDX-License-Identifier: MIT
#include "chdec/gpio.h"

#include <gtest/gtest.h>

#include "driver/transport.h"
#include "tests/chdec/rig.h"

namespace {

// Drives the saving and switching of six channel decoder registers, and their restoring, against a
// simulated board. The tests compare the bus traffic line by line, so the order of transfers
// counts as much as the bytes. Preparing reads the six registers from 0x3C, writes them back
// changed, then writes 0x02 to register 0x07. Restoring writes 0x00 to 0x07 before the saved bytes
// go back. A failed transfer must end the sequence with one message.
const char* const kPrepareRead = "PrepareChDecGPIO3: I2C-read from channel decoder failed!";
const char* const kPrepareWrite = "PrepareChDecGPIO3: I2C-write to channel decoder failed!";
const char* const kRestoreWrite = "RestoreChDecSettings: I2C-write to channel decoder failed!";

class Gpio : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps googletest from running the test body, so no test dereferences
  // an empty control.
  void SetUp() override { ASSERT_TRUE(GetKsControl(rig.Link(), &control)); }
  void TearDown() override { control.Reset(); }
  ChDecRig rig;
  ComPtr<IKsControl> control;
};

TEST_F(Gpio, PreparationSavesTheSixRegistersAndSwitchesThem) {
  struct Case {
    GpioSaveArea saved;
    int mode;
    const char* written;
  };
  // Byte 0 loses its top two bits (FF to 3F), byte 1 loses bit 3 (FF to F7, 08 to 00), bytes 2 and
  // 3 pass through, byte 4 becomes FF or 00 by mode, and byte 5 gains its top two bits (3F to FF).
  const Case cases[] = {
      {{0xFF, 0xFF, 0x12, 0x34, 0x56, 0x00}, 1, "W 10 3C 3F F7 12 34 FF C0"},
      {{0xFF, 0xFF, 0x12, 0x34, 0x56, 0x00}, 0, "W 10 3C 3F F7 12 34 00 C0"},
      {{0x00, 0x08, 0xAA, 0x55, 0x00, 0x3F}, -3, "W 10 3C 00 00 AA 55 FF FF"},  // any nonzero mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    rig.bench.GetLog().Clear();
    rig.board->Config().chdecGpio = c.saved;
    GpioSaveArea area{};
    ASSERT_TRUE(PrepareChDecGPIO3(*control.Get(), area, c.mode, rig.feedback));
    // The save area must hold the bytes as read, not the switched ones, or a later restore would
    // write the wrong values.
    EXPECT_EQ(area, c.saved);
    EXPECT_EQ(Lines(rig.Requests()), (std::vector<std::string>{"R 10 3C 6", c.written, "W 10 07 02"}));
  }
  EXPECT_TRUE(rig.feedback.messages.empty());
  EXPECT_EQ(rig.bench.VirtualMilliseconds(), 0u);
}

TEST_F(Gpio, RestoreClearsTheControlRegisterAndPutsTheSavedBytesBack) {
  GpioSaveArea area{};
  ASSERT_TRUE(PrepareChDecGPIO3(*control.Get(), area, 1, rig.feedback));
  rig.bench.GetLog().Clear();
  ASSERT_TRUE(RestoreChDecSettings(*control.Get(), area, rig.feedback));
  EXPECT_EQ(Lines(rig.Requests()), (std::vector<std::string>{"W 10 07 00", "W 10 3C FF FF 12 34 56 00"}));
  EXPECT_EQ(rig.board->Config().chdecControl, 0x00);  // whatever it held before (0x5A)
  EXPECT_EQ(rig.board->Config().chdecGpio, ChDecRig::kSaved);
}

TEST_F(Gpio, EachFailedTransferShowsItsMessageAndSendsNothingMore) {
  struct Case {
    const char* name;
    bool restore;
    std::size_t failing;  // request number, 1-based
    const char* message;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"register read", false, 1, kPrepareRead, {"R 10 3C 6 !"}},
      {"six-register write", false, 2, kPrepareWrite, {"R 10 3C 6", "W 10 3C 3F F7 12 34 FF C0 !"}},
      {"register 0x07 write", false, 3, kPrepareWrite, {"R 10 3C 6", "W 10 3C 3F F7 12 34 FF C0", "W 10 07 02 !"}},
      {"restore of register 0x07", true, 1, kRestoreWrite, {"W 10 07 00 !"}},
      {"restore of the six", true, 2, kRestoreWrite, {"W 10 07 00", "W 10 3C FF FF 12 34 56 00 !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.feedback.messages.clear();
    rig.bench.GetLog().Clear();
    rig.bench.FailRequestNumber(c.failing);
    // Preset so that the restore cases have known bytes to send without a preparation first.
    GpioSaveArea area = ChDecRig::kSaved;
    const bool ok = c.restore ? RestoreChDecSettings(*control.Get(), area, rig.feedback)
                              : PrepareChDecGPIO3(*control.Get(), area, 1, rig.feedback);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{ErrorBox(c.message)});
    EXPECT_EQ(Lines(rig.Requests()), c.sent);
    rig.bench.FailRequestNumber(0);
  }
}

}  // namespace
