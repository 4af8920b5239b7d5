// SPDX-License-Identifier: MIT
#include "platform/i2cdev/devbus.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

// The node's lock is flock's own: two holds are two descriptors, so a
// second hold in one process meets the first as another process's would.
TEST(DevBus, HoldsTheNodeAloneOrSharedAndNamesWhoKeepsItOut) {
  FakeSysfs dev;
  i2cdev::CDevBusOpener opener(dev.Root());
  std::unique_ptr<i2cdev::IAdapterHold> first, second;
  std::string holder;
  EXPECT_EQ(opener.Hold(7, false, &first, &holder), ENOENT);

  std::ofstream(opener.NodePath(7)) << "a node";
  struct Case {
    bool firstAlone, secondAlone, admitted;
  };
  for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(std::string(c.firstAlone ? "alone" : "shared") + ", then " + (c.secondAlone ? "alone" : "shared"));
    holder.clear();
    ASSERT_EQ(opener.Hold(7, c.firstAlone, &first, &holder), 0);
    const int error = opener.Hold(7, c.secondAlone, &second, &holder);
    if (c.admitted) {
      EXPECT_EQ(error, 0);
    } else {
      EXPECT_EQ(error, EWOULDBLOCK);
      EXPECT_FALSE(second);
      // "1234 (name)" as /proc/locks and /proc/1234/comm tell it.
      EXPECT_EQ(holder.rfind(std::to_string(::getpid()) + " (", 0), 0u) << holder;
    }
    first.reset();
    second.reset();
  }
  ASSERT_EQ(opener.Hold(7, true, &first, &holder), 0) << "every hold given up with its owner";
}

}  // namespace
