// SPDX-License-Identifier: MIT
#include "driver/firmware.h"

#include <gtest/gtest.h>

#include "driver/discovery.h"
#include "tests/driver/benchdevices.h"
#include "tests/support/fakefeedback.h"

namespace {

// Reads the firmware version through a discovered filter and checks the text shown for it. The low
// 16 bits come before the dot and the high 16 bits after it, and a failure gives a dash without a
// message or a pause.
TEST(Firmware, VersionWordShowsLowHalfDotHighHalfOrADashOnFailure) {
  struct Case {
    const char* name;
    std::uint32_t word;
    void (*setup)(sim::BoardConfig&);
    const char* expected;
  };
  // 0x00050002 splits into 2 and 5, giving "2.5"; 0xFFFF8000 splits into 0x8000 and 0xFFFF, which
  // must not turn negative.
  const Case cases[] = {
      {"2.5", 0x00050002, nullptr, "2.5"},
      {"10.0", 0x0000000A, nullptr, "10.0"},
      {"a success that leaves the data block zero", 0, nullptr, "0.0"},
      {"both halves unsigned", 0xFFFF8000, nullptr, "32768.65535"},
      {"driver rejects the request", 0x00050002, [](sim::BoardConfig& b) { b.hasFirmware = false; }, "-"},
      {"driver answers S_FALSE", 0x00050002,
       [](sim::BoardConfig& b) {
         b.faults.failKinds = {sim::RequestKind::FirmwareVersion};
         // S_FALSE passes the SUCCEEDED test, so this case demands a comparison with S_OK.
         b.faults.failureCode = S_FALSE;
       },
       "-"},
      {"no IKsControl", 0x00050002, [](sim::BoardConfig& b) { b.faults.refuseKsControl = true; }, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Bench bench;
    sim::BoardConfig config = EnumeratedBoard("Board", "5231");
    config.firmwareVersion = c.word;
    if (c.setup) c.setup(config);
    bench.AddBoard(config);
    FakeFeedback feedback;
    DeviceList devices;
    FindFilterByName(bench.Com(), CLSID_DeviceControlCategory, devices, feedback);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(FirmwareVersionText(devices[0]->pFilter.Get()), c.expected);
    EXPECT_TRUE(feedback.messages.empty());
    EXPECT_EQ(bench.VirtualMilliseconds(), 0u);  // never paused
    EXPECT_EQ(bench.LiveControlRefs(), 0);
  }
}

TEST(Firmware, NoFilterGivesADash) { EXPECT_EQ(FirmwareVersionText(nullptr), "-"); }

}  // namespace
