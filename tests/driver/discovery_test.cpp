// SPDX-License-Identifier: MIT
#include "driver/discovery.h"

#include <gtest/gtest.h>

#include "tests/driver/benchdevices.h"
#include "tests/support/fakefeedback.h"

namespace {

// Runs the device enumeration against simulated boards and checks the records it appends, their
// numbering, their driver information and the result code. Boards and faults are set up on a bench
// first, then FindFilterByName fills a list that later calls extend. Faults of a single device end
// in a shorter list or an incomplete record without a message, while a missing enumerator is
// reported to the user. Reference counts are checked at the end to show that no control stays
// held.
std::vector<std::string> Names(const DeviceList& devices) { return BuildDeviceNameList(devices); }

class Discovery : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the count must be 0 although the records
  // still exist.
  ~Discovery() override { EXPECT_EQ(bench.LiveControlRefs(), 0); }
  void AddBoards(std::initializer_list<const char*> names) {
    for (const char* name : names) bench.AddBoard(EnumeratedBoard(name, "5208"));
  }
  // Repeated calls share one list and one feedback, which lets a test see records and messages add
  // up.
  HRESULT Find(const GUID& category = CLSID_DeviceControlCategory) {
    return FindFilterByName(bench.Com(), category, devices, feedback);
  }

  // Members are destroyed in reverse order, so the records let go of their filters while the bench
  // still exists. Keep the bench declared first.
  sim::Bench bench;
  FakeFeedback feedback;
  DeviceList devices;
};

TEST(DiscoveryOfTheDefaultBench, ListsItsThreeBoardsInOrderWithTheirIdsAndFilters) {
  auto bench = sim::Bench::Default();
  FakeFeedback feedback;
  DeviceList devices;
  EXPECT_EQ(FindFilterByName(bench->Com(), CLSID_DeviceControlCategory, devices, feedback), S_OK);
  // Fatal, since the loop indexes ids by the size of the list.
  ASSERT_EQ(devices.size(), 3u);
  const char* ids[] = {"5231", "5208", "4146"};
  for (std::size_t i = 0; i < devices.size(); ++i) {
    EXPECT_EQ(devices[i]->strDeviceId, ids[i]);
    EXPECT_EQ(devices[i]->strFriendlyName, bench->GetBoard(i).Config().friendlyName);
    EXPECT_TRUE(devices[i]->guidCategory == CLSID_DeviceControlCategory);
    EXPECT_TRUE(devices[i]->pFilter);
  }
  // The default bench has nothing in the video category: no record, no message.
  EXPECT_NE(FindFilterByName(bench->Com(), KSCATEGORY_VIDEO, devices, feedback), S_OK);
  EXPECT_EQ(devices.size(), 3u);
  EXPECT_TRUE(feedback.messages.empty());
  devices.clear();
  EXPECT_EQ(bench->LiveControlRefs(), 0);
}

TEST_F(Discovery, RecordsCarryTheTextsOfTheirPathAndAreNumberedInOrder) {
  AddBoards({"Twin", "Twin"});
  bench.AddBoard(EnumeratedBoard("Video", "4146", KSCATEGORY_VIDEO));
  EXPECT_EQ(Find(), S_OK);
  EXPECT_EQ(Find(KSCATEGORY_VIDEO), S_OK);  // appends to the same list
  // Numbers run through the whole list across calls and categories, so boards of the same name
  // stay distinguishable.
  EXPECT_EQ(Names(devices), (std::vector<std::string>{"0: Twin", "1: Twin", "2: Video"}));
  const DeviceRecord& video = *devices[2];
  EXPECT_TRUE(video.guidCategory == KSCATEGORY_VIDEO);
  EXPECT_EQ(video.strDeviceId, "4146");
  EXPECT_EQ(video.strSubsysId, "1234");
  EXPECT_EQ(video.strSubsysVendorId, "5678");
  EXPECT_EQ(video.strInstance, "#4&2a6b8d&0&0010#");
  EXPECT_EQ(video.strPathTail, "ba");
}

TEST_F(Discovery, DriverInfoIsBytes4To19OfEntry1) {
  sim::BoardConfig config = EnumeratedBoard("Board", "5231");
  // The step of 40 exceeds the entry size of 36, so bytes from entry 0 (0 to 35) cannot pass for
  // those of entry 1 (from 40). Bytes 44, 45, 46 and 47 form 0x2F2E2D2C, lowest byte first.
  for (std::size_t e = 0; e < config.infoEntries.size(); ++e)
    for (std::size_t i = 0; i < 36; ++i) config.infoEntries[e].bytes[i] = static_cast<std::uint8_t>(e * 40 + i);
  bench.AddBoard(config);
  Find();
  ASSERT_EQ(devices.size(), 1u);
  // Entry 1 starts with byte value 40, so bytes 4..19 run from 44 to 59.
  EXPECT_EQ(devices[0]->driverInfo, (std::array<std::uint32_t, 4>{0x2F2E2D2C, 0x33323130, 0x37363534, 0x3B3A3938}));
}

TEST_F(Discovery, FaultsOfTheMiddleDeviceOfThree) {
  struct Case {
    const char* name;
    void (*fault)(sim::Faults&);
    bool complete;  // the enumeration ran to its end
    std::vector<std::string> names;
    bool middleHasFilter;
    bool middleHasInfo;
  };
  // A filter that cannot be created drops B and C moves up to number 1, whereas a property bag
  // failure ends the run and keeps A. For these two rows the last two flags are not looked at,
  // because the list is shorter than three.
  const Case cases[] = {
      {"filter cannot be created: skipped without a gap",
       [](sim::Faults& f) { f.failBindFilter = true; },
       true,
       {"0: A", "1: C"},
       true,
       true},
      {"property bag cannot be bound: stop, earlier kept",
       [](sim::Faults& f) { f.failPropertyBag = true; },
       false,
       {"0: A"},
       true,
       true},
      {"second binding fails: listed without a filter",
       [](sim::Faults& f) { f.failSecondBind = true; },
       true,
       {"0: A", "1: B", "2: C"},
       false,
       true},
      {"no IDeviceInfoList: info zero",
       [](sim::Faults& f) { f.refuseDeviceInfoList = true; },
       true,
       {"0: A", "1: B", "2: C"},
       true,
       false},
      {"GetEntries fails: info zero",
       [](sim::Faults& f) { f.failGetEntries = true; },
       true,
       {"0: A", "1: B", "2: C"},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the fixture's bench, so a fault set in one case cannot carry over to the next.
    sim::Bench bench;
    for (const char* name : {"A", "B", "C"}) {
      sim::BoardConfig config = EnumeratedBoard(name, "5231");
      // Byte 4 of entry 1 is the lowest byte of driverInfo[0], so a record that received its
      // information shows 0x11 there.
      config.infoEntries[1].bytes[4] = 0x11;
      bench.AddBoard(config);
    }
    c.fault(bench.GetBoard(1).GetFaults());
    FakeFeedback feedback;
    DeviceList devices;
    const HRESULT hr = FindFilterByName(bench.Com(), CLSID_DeviceControlCategory, devices, feedback);
    EXPECT_EQ(hr == S_OK, c.complete);
    EXPECT_EQ(Names(devices), c.names);
    EXPECT_TRUE(feedback.messages.empty());
    if (c.names.size() == 3) {
      EXPECT_EQ(static_cast<bool>(devices[1]->pFilter), c.middleHasFilter);
      EXPECT_EQ(devices[1]->driverInfo[0], c.middleHasInfo ? 0x11u : 0u);
      // The device after the faulty one must still get its information.
      EXPECT_EQ(devices[2]->driverInfo[0], 0x11u);
    }
    devices.clear();
    EXPECT_EQ(bench.LiveControlRefs(), 0);
  }
}

TEST_F(Discovery, AnEnumeratorThatCannotBeCreatedIsReportedOncePerCall) {
  AddBoards({"A"});
  bench.failCreateEnumerator = true;
  EXPECT_NE(Find(), S_OK);
  EXPECT_NE(Find(KSCATEGORY_VIDEO), S_OK);
  EXPECT_TRUE(devices.empty());
  // Two failing calls give two messages, one per call.
  ASSERT_EQ(feedback.messages.size(), 2u);
  for (const MessageRecord& m : feedback.messages) {
    EXPECT_EQ(m.text, "FindFilterByName -> Create system device enumerator failed!");
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.kind, MessageKind::Information);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // allows further text after the code.
    EXPECT_EQ(m.detail.rfind("HRESULT 0x80040154", 0), 0u) << m.detail;  // the class is not registered
  }
}

}  // namespace
