// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "driver/drivererror.h"
#include "tests/support/dialogrig.h"

namespace {

// The label and the version text must be shown or hidden together. A mismatch is recorded here
// without stopping the test, so callers need to compare just the one returned state.
bool FirmwareShown(ui::HeadlessWindow& w) {
  const bool label = w.IsVisible(IDC_FIRMWARE_LABEL);
  EXPECT_EQ(w.IsVisible(IDC_FIRMWARE_VERSION), label);
  return label;
}

TEST(DeviceSelection, ChipClassAndClassOneControlsFollowTheSelection) {
  sim::BoardConfig first = SimBoard("A 5231", "5231");
  // Shown as the low 16 bits, a dot and the high 16 bits, both in decimal: 0x00050002 gives 2 and
  // 5, so "2.5", and 0x0000000A below gives 10 and 0, so "10.0".
  first.firmwareVersion = 0x00050002;
  sim::BoardConfig fifth = SimBoard("E 5227", "5227");
  fifth.firmwareVersion = 0x0000000A;
  DialogRig rig({first, SimBoard("B 5208", "5208"), SimBoard("C 4146", "4146"), SimBoard("D 52ab", "52ab"), fifth});
  rig.Start();
  ui::HeadlessWindow& w = rig.Window();

  struct Step {
    int select;
    int chipClass;
    // Kept apart from chipClass because the two can disagree: entry 3 after entry 4 still has the
    // 5231 class, yet the firmware and erase controls are hidden.
    bool classOne;
    const char* version;  // shown only for class 1
  };
  const Step steps[] = {
      {1, kChipClassDravin5208, false, nullptr},
      {2, kChipClassCorvel, false, nullptr},
      {3, kChipClassCorvel, false, nullptr},  // 52 is no known ID: the class stays
      {4, kChipClassDravin5231, true, "10.0"},
      {3, kChipClassDravin5231, false, nullptr},  // class kept, its controls hidden all the same
      {1, kChipClassDravin5208, false, nullptr},
      {0, kChipClassDravin5231, true, "2.5"},
  };
  EXPECT_TRUE(FirmwareShown(w));
  EXPECT_TRUE(w.IsVisible(IDC_ERASE));
  EXPECT_EQ(w.GetText(IDC_FIRMWARE_VERSION), "2.5");
  // The steps share one dialog and their order matters: entry 3 brings no class of its own and
  // keeps that of the entry selected before it, Corvel after entry 2 and 5231 after entry 4.
  for (const Step& s : steps) {
    ASSERT_TRUE(w.SelectItem(IDC_CAPTURE_FILTER, s.select));
    EXPECT_EQ(rig.dlg.ChipClass(), s.chipClass) << "entry " << s.select;
    EXPECT_EQ(FirmwareShown(w), s.classOne) << "entry " << s.select;
    EXPECT_EQ(w.IsVisible(IDC_ERASE), s.classOne) << "entry " << s.select;
    if (s.version) {
      EXPECT_EQ(w.GetText(IDC_FIRMWARE_VERSION), s.version);
    }
    ASSERT_NE(rig.dlg.CurrentDevice(), nullptr);
    // Cuts the list prefix of index, colon and space, "3: D 52ab" to "D 52ab". Three characters
    // fit one-digit indices only.
    EXPECT_EQ(rig.dlg.CurrentDevice()->strFriendlyName, w.GetItemText(IDC_CAPTURE_FILTER, s.select).substr(3));
    EXPECT_EQ(rig.dlg.CaptureFilter(), rig.dlg.CurrentDevice()->pFilter.Get());
  }
}

TEST(DeviceSelection, FirmwareVersionFailuresShowADashBesideTheLabel) {
  struct Case {
    const char* name;
    void (*fault)(sim::BoardConfig&);
  };
  const Case cases[] = {
      {"no firmware answer", [](sim::BoardConfig& c) { c.hasFirmware = false; }},
      {"request refused", [](sim::BoardConfig& c) { c.faults.failKinds = {sim::RequestKind::FirmwareVersion}; }},
      {"no control interface", [](sim::BoardConfig& c) { c.faults.refuseKsControl = true; }},
      {"no filter object", [](sim::BoardConfig& c) { c.faults.failSecondBind = true; }},
  };
  for (const Case& c : cases) {
    sim::BoardConfig board = SimBoard("Faulty", "5231");
    // A version that can be read would show as "2.5", so the dash has to come from the fault
    // applied next.
    board.firmwareVersion = 0x00050002;
    c.fault(board);
    DialogRig rig({board});
    rig.Start();
    EXPECT_EQ(rig.Window().GetText(IDC_FIRMWARE_VERSION), "-") << c.name;
    EXPECT_TRUE(FirmwareShown(rig.Window())) << c.name;
    // The class depends neither on the firmware request nor on the filter object: it is still set
    // in each of these cases.
    EXPECT_EQ(rig.dlg.ChipClass(), kChipClassDravin5231) << c.name;
  }
}

TEST(DeviceSelection, SecondBindingFailureListsTheDeviceWithoutAFilter) {
  sim::BoardConfig board = SimBoard("No filter", "5208");
  board.faults.failSecondBind = true;
  DialogRig rig({board, SimBoard("Good", "4146")});
  rig.Start();
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), (std::vector<std::string>{"0: No filter", "1: Good"}));
  EXPECT_EQ(rig.dlg.CaptureFilter(), nullptr);
  ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 1));
  EXPECT_NE(rig.dlg.CaptureFilter(), nullptr);
}

// The two faults end differently. A filter that cannot be created costs just its own device, and
// the search goes on to C; a failing property bag ends the search, so C is not listed. Indices
// count listed entries, which makes C number 1, not 2.
TEST(DeviceSelection, EnumerationFaults) {
  sim::BoardConfig noFilter = SimBoard("Skipped", "5208");
  noFilter.faults.failBindFilter = true;
  sim::BoardConfig noBag = SimBoard("Stops here", "5208");
  noBag.faults.failPropertyBag = true;

  struct Case {
    const char* name;
    std::vector<sim::BoardConfig> boards;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"filter cannot be created", {SimBoard("A", "5208"), noFilter, SimBoard("C", "4146")}, {"0: A", "1: C"}},
      {"property bag fails", {SimBoard("A", "5208"), noBag, SimBoard("C", "4146")}, {"0: A"}},
  };
  for (const Case& c : cases) {
    DialogRig rig(c.boards);
    rig.Start();
    EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), c.listed) << c.name;
    EXPECT_EQ(rig.dlg.CurrentDevice()->strFriendlyName, "A") << c.name;
    // Silent: the enumeration itself shows nothing, and the video category
    // is not searched since devices were found.
    EXPECT_EQ(rig.MessageTexts(), std::vector<std::string>{}) << c.name;
    EXPECT_FALSE(rig.Window().IsEnabled(IDC_OVERRIDE_PCI)) << c.name;
  }
}

TEST(DeviceSelection, PropertyBagFailureOnTheOnlyDeviceFallsBackToVideo) {
  sim::BoardConfig noBag = SimBoard("Control", "5208");
  noBag.faults.failPropertyBag = true;
  DialogRig rig({noBag, SimBoard("Video", "4146", KSCATEGORY_VIDEO)});
  rig.Start();
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), std::vector<std::string>{"0: Video"});
  // 256 is the size set for the video category; devices of the device control category get 1024.
  EXPECT_EQ(rig.dlg.EepromSize(), 256);
}

TEST(DeviceSelection, EnumeratorCreationFailureIsReportedOncePerCategory) {
  DialogRig rig(ThreeBoards());
  // Has to be set before Start(), which runs the search.
  rig.bench.failCreateEnumerator = true;
  rig.Start();
  const std::vector<ui::MessageBoxRecord> boxes = rig.toolkit.MessageBoxes();
  // The searches of the two categories each report their failure, then the empty result is
  // reported once: 2 + 1 boxes. The assertion also keeps the indexing below in range.
  ASSERT_EQ(boxes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    // Under it the code the system answered: the class is not registered.
    EXPECT_EQ(boxes[i].text, "FindFilterByName -> Create system device enumerator failed!\n\n" +
                                 ResultDetail(static_cast<HRESULT>(0x80040154u)));
    EXPECT_EQ(boxes[i].type, MB_OK);
    EXPECT_EQ(boxes[i].caption, "quillon");
  }
  EXPECT_EQ(boxes[2].text, "No Analog Capture found!");
  EXPECT_EQ(rig.Window().GetCount(IDC_CAPTURE_FILTER), 0);
}

}  // namespace
