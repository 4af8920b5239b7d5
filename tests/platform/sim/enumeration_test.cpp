// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "simhelpers.h"

namespace {

// A board moved to another category is listed there alone; the others keep
// their bench order.
TEST(Enumeration, ListsTheBoardsOfACategoryInBenchOrder) {
  auto bench = sim::Bench::Default();
  // The listing goes by the category in the board's config when it is enumerated, so the move has
  // to come before Listing is called. What is left in the first category is boards 0 and 2, in
  // that order.
  bench->GetBoard(1).Config().category = KSCATEGORY_VIDEO;
  EXPECT_EQ(bench->Com().CoInitialize(), S_OK);

  const std::vector<Listed> control = Listing(bench->Com(), CLSID_DeviceControlCategory);
  ASSERT_EQ(control.size(), 2u);
  EXPECT_EQ(control[0].name, "Dravin Capture 5231");
  EXPECT_EQ(control[1].name, "Corvel Capture 4146");

  const std::vector<Listed> video = Listing(bench->Com(), KSCATEGORY_VIDEO);
  ASSERT_EQ(video.size(), 1u);
  EXPECT_EQ(video[0].name, "Dravin Capture 5208");
}

// A failed creation must also leave the caller's pointer null, so code that tests only the pointer
// sees the failure as well.
TEST(Enumeration, EnumeratorCreationCanBeMadeToFail) {
  auto bench = sim::Bench::Default();
  bench->failCreateEnumerator = true;
  ComPtr<ICreateDevEnum> devEnum;
  EXPECT_TRUE(FAILED(bench->Com().CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid())));
  EXPECT_FALSE(devEnum);
}

// Control and info list are interfaces of one COM object, both reached from the filter by
// QueryInterface.
TEST(Filter, OffersControlAndInfoListWithOneIdentity) {
  auto bench = sim::Bench::Default();
  ComPtr<IBaseFilter> filter = FilterOf(*bench, 2);
  ASSERT_TRUE(filter);
  ComPtr<IDeviceInfoList> list;
  ASSERT_EQ(filter->QueryInterface(IID_IDeviceInfoList, list.OutVoid()), S_OK);
  DeviceInfoEntry entries[10] = {};
  std::uint32_t count = 0;
  ASSERT_EQ(list->GetEntries(&count, 10, entries), S_OK);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(entries[1].bytes[4], 0x46);  // entry 1 names device 0x4146
  EXPECT_EQ(entries[1].bytes[5], 0x41);

  ComPtr<IKsControl> control;
  ASSERT_EQ(filter->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
  ComPtr<IUnknown> a, b;
  ASSERT_EQ(control->QueryInterface(IID_IUnknown, a.OutVoid()), S_OK);
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, b.OutVoid()), S_OK);
  // COM identifies an object by its IUnknown pointer, so both interfaces must return the same one;
  // the other interface pointers of one object may differ.
  EXPECT_EQ(a.Get(), b.Get());
}

// The count follows references, not objects: the filter alone gives 0, first makes 1, and the copy
// and the second QueryInterface make 3. The bench's total and board 0's own count agree, as no
// other board has a control open.
TEST(Filter, LiveControlReferencesAreCountedPerReference) {
  auto bench = sim::Bench::Default();
  ComPtr<IBaseFilter> filter = FilterOf(*bench, 0);
  ASSERT_TRUE(filter);
  EXPECT_EQ(bench->LiveControlRefs(), 0);
  ComPtr<IKsControl> first;
  ASSERT_EQ(filter->QueryInterface(IID_IKsControl, first.OutVoid()), S_OK);
  {
    ComPtr<IKsControl> copy = first;
    ComPtr<IKsControl> again;
    ASSERT_EQ(first->QueryInterface(IID_IKsControl, again.OutVoid()), S_OK);
    EXPECT_EQ(bench->LiveControlRefs(), 3);
    EXPECT_EQ(bench->GetBoard(0).LiveControlRefs(), 3);
    EXPECT_EQ(bench->GetBoard(1).LiveControlRefs(), 0);
  }
  EXPECT_EQ(bench->LiveControlRefs(), 1);
  // The control keeps its filter alive.
  filter.Reset();
  std::uint8_t count = 0xFF;
  EXPECT_EQ(req::SendDeviceEnum(*first.Get(), &count, 0xFE), S_OK);
  first.Reset();
  EXPECT_EQ(bench->LiveControlRefs(), 0);
}

// One row of the test below: set switches a fault on, and the flags say which steps must still
// succeed. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct BindingFault {
  const char* name;
  void (*set)(sim::Faults&);
  // The flags are the results expected, not the steps faulted. A step that needs an earlier one
  // fails with it: a refused info list also means no entries, and a failed bind means no control
  // either.
  bool bag, firstBind, secondBind, control, infoList, entries;
};

// Each row gets a fresh bench, so no fault or bind count carries over to the next. The "none" row
// shows that all the steps succeed without a fault, which gives the other rows their meaning.
TEST(Filter, BindingFaultsRefuseExactlyTheirStep) {
  const BindingFault cases[] = {
      {"none", [](sim::Faults&) {}, true, true, true, true, true, true},
      {"failPropertyBag", [](sim::Faults& f) { f.failPropertyBag = true; }, false, true, true, true, true, true},
      {"failBindFilter", [](sim::Faults& f) { f.failBindFilter = true; }, true, false, false, false, false, false},
      {"failSecondBind", [](sim::Faults& f) { f.failSecondBind = true; }, true, true, false, true, true, true},
      {"refuseKsControl", [](sim::Faults& f) { f.refuseKsControl = true; }, true, true, true, false, true, true},
      {"refuseDeviceInfoList", [](sim::Faults& f) { f.refuseDeviceInfoList = true; }, true, true, true, true, false,
       false},
      {"failGetEntries", [](sim::Faults& f) { f.failGetEntries = true; }, true, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    auto bench = sim::Bench::Default();
    c.set(bench->GetBoard(0).GetFaults());
    auto monikers = Monikers(*bench);
    // The list still holds all three boards under every fault: the faults act when a moniker is
    // bound, not when it is listed.
    ASSERT_EQ(monikers.size(), 3u) << c.name;
    ComPtr<IPropertyBag> bag;
    EXPECT_EQ(monikers[0]->BindToStorage(IID_IPropertyBag, bag.OutVoid()) == S_OK, c.bag) << c.name;
    EXPECT_EQ(bool(bag), c.bag) << c.name;
    ComPtr<IBaseFilter> first, second;
    EXPECT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, first.OutVoid()) == S_OK, c.firstBind) << c.name;
    EXPECT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, second.OutVoid()) == S_OK, c.secondBind) << c.name;
    ComPtr<IBaseFilter> third;
    // The third bind is expected to do as the first did. Under failSecondBind the results are
    // success, failure, success, so that fault hits one bind and does not stay.
    EXPECT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, third.OutVoid()) == S_OK, c.firstBind) << c.name;
    ComPtr<IKsControl> control;
    ComPtr<IDeviceInfoList> list;
    // Under failBindFilter there is no filter to ask; control and list then stay null, which is
    // what that row expects.
    if (first) {
      first->QueryInterface(IID_IKsControl, control.OutVoid());
      first->QueryInterface(IID_IDeviceInfoList, list.OutVoid());
    }
    EXPECT_EQ(bool(control), c.control) << c.name;
    EXPECT_EQ(bool(list), c.infoList) << c.name;
    DeviceInfoEntry entries[10];
    std::uint32_t count = 0;
    // The == binds tighter than &&, so GetEntries is called only when there is a list, and a
    // missing list counts as no entries.
    EXPECT_EQ(list && list->GetEntries(&count, 10, entries) == S_OK, c.entries) << c.name;
    // The other boards are untouched.
    EXPECT_TRUE(FilterOf(*bench, 1)) << c.name;
  }
}

}  // namespace
