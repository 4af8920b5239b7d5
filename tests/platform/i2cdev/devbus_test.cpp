// SPDX-License-Identifier: MIT
#include "platform/i2cdev/devbus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "tests/support/fakesysfs.h"

namespace {

// The kernel side needs a real adapter; here the seam's own failures are
// checked: a missing node and a node that is no I2C adapter.
TEST(DevBus, ReportsWhyANodeCannotCarryTransfers) {
  FakeSysfs dev;
  i2cdev::CDevBusOpener opener(dev.Root());
  EXPECT_EQ(opener.NodePath(7), dev.Root() + "/i2c-7");

  std::unique_ptr<i2cdev::II2cBus> bus;
  EXPECT_EQ(opener.Open(7, &bus), ENOENT);
  EXPECT_FALSE(bus);

  std::ofstream(opener.NodePath(7)) << "not a character device";
  ASSERT_EQ(opener.Open(7, &bus), 0);
  ASSERT_TRUE(bus);
  std::uint8_t byte = 0;
  std::vector<i2c_msg> messages{{0x50, I2C_M_RD, 1, &byte}};
  EXPECT_EQ(bus->Transfer(messages), ENOTTY);
}

}  // namespace
