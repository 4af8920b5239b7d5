// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/dialogrig.h"

namespace {

using ui::kNoId;

// What initialisation leaves in the settings area.
struct SettingsState {
  int size;
  int checkedSizeRadio;  // the one selected size radio
  // False means that neither path radio is checked, as ExpectSettings wants the device IOCTL one
  // clear in both cases.
  bool i2c;
  bool overridePciEnabled;
};

// Checks the dialog after Start() with at least one device listed. The fields of `expected` vary
// with the category that supplied the devices; everything else here is the same for both. With no
// device the operation controls are disabled, so NoDeviceAtAll does its own checks.
void ExpectSettings(DialogRig& rig, const SettingsState& expected) {
  ui::HeadlessWindow& w = rig.Window();
  EXPECT_EQ(rig.dlg.EepromSize(), expected.size);
  // Goes through all five radios rather than reading just the expected one, so a second checked
  // radio fails too.
  for (int radio : {IDC_RADIO_256BYTE, IDC_RADIO_512BYTE, IDC_RADIO_CUSTOM_SIZE, IDC_RADIO_1KBYTE, IDC_RADIO_4MBYTE})
    EXPECT_EQ(w.GetCheck(radio), radio == expected.checkedSizeRadio ? 1 : 0) << "radio " << radio;
  EXPECT_EQ(w.GetCheck(IDC_RADIO_I2C), expected.i2c ? 1 : 0);
  EXPECT_EQ(rig.dlg.IsI2CSelected(), expected.i2c);
  EXPECT_EQ(w.GetCheck(IDC_RADIO_DEVICE_IOCTL), 0);
  EXPECT_FALSE(w.IsEnabled(IDC_RADIO_I2C));
  EXPECT_FALSE(w.IsEnabled(IDC_RADIO_DEVICE_IOCTL));
  // The box is checked even where it is disabled, so its check mark and its enabled state are
  // tested separately.
  EXPECT_EQ(w.GetCheck(IDC_OVERRIDE_PCI), 1);
  EXPECT_EQ(w.IsEnabled(IDC_OVERRIDE_PCI), expected.overridePciEnabled);
  EXPECT_EQ(w.GetCheck(IDC_VERIFY), 1);
  EXPECT_TRUE(w.IsEnabled(IDC_VERIFY));
  EXPECT_EQ(rig.Entries(IDC_EEPROM_KIND), (std::vector<std::string>{"Board Configuration", "Channel Decoder"}));
  EXPECT_EQ(w.GetCurSel(IDC_EEPROM_KIND), 0);
  EXPECT_EQ(rig.dlg.EepromKind(), 0);
  EXPECT_FALSE(w.IsEnabled(IDC_EDIT_CUSTOM_SIZE));
  EXPECT_EQ(w.GetText(IDC_EDIT_CUSTOM_SIZE), "");
  EXPECT_EQ(w.GetText(IDC_STATUS), "Read/write status");
  for (int id : OperationControls()) EXPECT_TRUE(w.IsEnabled(id)) << "control " << id;
}

TEST(Initialisation, DevicesInTheDeviceControlCategory) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  ui::HeadlessWindow& w = rig.Window();

  // The device control category gives 1024 bytes, no I2C path and a PCI override that cannot be
  // changed.
  ExpectSettings(rig, {1024, IDC_RADIO_1KBYTE, false, false});
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER),
            (std::vector<std::string>{"0: Dravin 5231 Capture", "1: Dravin 5208 Capture", "2: Corvel 4146 Capture"}));
  EXPECT_EQ(w.GetCurSel(IDC_CAPTURE_FILTER), 0);
  ASSERT_NE(rig.dlg.CurrentDevice(), nullptr);
  EXPECT_EQ(rig.dlg.CurrentDevice()->strFriendlyName, "Dravin 5231 Capture");
  EXPECT_EQ(rig.dlg.CurrentDevice()->guidCategory, CLSID_DeviceControlCategory);
  EXPECT_EQ(rig.dlg.CaptureFilter(), rig.dlg.CurrentDevice()->pFilter.Get());
  EXPECT_NE(rig.dlg.CaptureFilter(), nullptr);
  EXPECT_EQ(rig.dlg.ChipClass(), kChipClassDravin5231);
  // The IDs of the first board were read without complaint.
  EXPECT_EQ(rig.MessageTexts(), std::vector<std::string>{});
  // Only the length is checked here: four characters mean that the read on the worker has filled
  // the field.
  EXPECT_EQ(w.GetText(IDC_VENDOR_ID).size(), 4u);
  EXPECT_EQ(w.GetText(IDC_BOARD_ID).size(), 4u);
  EXPECT_EQ(w.SystemMenu(), std::vector<std::string>{"&About Quillon..."});
  EXPECT_EQ(w.Icon(), IDR_MAINFRAME);
  EXPECT_FALSE(rig.dlg.AutoMode());
}

// A class-0 board's IDs take 256 pauses: the window comes up first. The
// read then runs as initialisation's last step, and the automatic start
// follows it.
TEST(Initialisation, TheWindowIsUpBeforeTheIdRead) {
  std::vector<sim::BoardConfig> boards = {SimBoard("Dravin 5208 Capture", "5208")};
  // The board's own first 1024 bytes serve as the image, so the automatic start has content it
  // accepts for programming.
  const std::vector<std::uint8_t> image(boards[0].boardEeprom.begin(), boards[0].boardEeprom.begin() + 1024);
  DialogRig rig(boards, "/auto.bin");
  rig.files.files["/auto.bin"] = image;

  // Create() builds the window without sending a request or starting the worker. Appear() sets the
  // work off, which is why the empty state is checked between the two.
  ASSERT_TRUE(rig.dlg.Create());
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);
  EXPECT_EQ(rig.Window().GetText(IDC_VENDOR_ID), "");
  EXPECT_FALSE(rig.dlg.IsWorkerRunning());

  rig.Window().Appear();
  rig.dlg.JoinWorker();
  // Shown, until the image written after it made them stale.
  const auto shown = [&rig](int id, const std::string& text) {
    // The final text is empty again, so the recorded control changes are searched for the value
    // that was shown in between.
    const std::vector<ui::ControlChange> changes = rig.toolkit.Changes();
    return std::any_of(changes.begin(), changes.end(), [&](const ui::ControlChange& c) {
      return c.id == id && c.what == ui::ChangeKind::Text && c.text == text;
    });
  };
  EXPECT_TRUE(shown(IDC_VENDOR_ID, "3E7C"));
  EXPECT_TRUE(shown(IDC_BOARD_ID, "5208"));
  EXPECT_EQ(rig.Window().GetText(IDC_VENDOR_ID), "");
  const std::vector<sim::LogEntry> requests = rig.bench.GetLog().Requests();
  ASSERT_GT(requests.size(), 256u);
  // The ID read: a device enumeration, then bytes 0..255 one by one.
  EXPECT_EQ(requests[0].kind, sim::RequestKind::DeviceEnum);
  // Request 0 is the enumeration, so the read of address i is request 1 + i: address 255 is
  // request 256, and programming starts at 257.
  for (std::uint32_t i = 0; i < 256; ++i) {
    ASSERT_EQ(requests[1 + i].kind, sim::RequestKind::BoardRead) << i;
    ASSERT_EQ(requests[1 + i].addressValue, i);
  }
  // Then the program of the command line's image.
  EXPECT_EQ(requests[257].kind, sim::RequestKind::DeviceEnum);
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  EXPECT_TRUE(rig.dlg.HasEnded());
}

TEST(Initialisation, DevicesOnlyInTheVideoCategory) {
  // An ID of no known class: only the video category's default gives it one.
  std::vector<sim::BoardConfig> boards = {SimBoard("Video A", "9999", KSCATEGORY_VIDEO),
                                          SimBoard("Video B", "4146", KSCATEGORY_VIDEO)};
  DialogRig rig(boards);
  rig.Start();

  // Size 256, the I2C path and a PCI override open to the user all follow from the video category,
  // even though the first board's ID is unknown.
  ExpectSettings(rig, {256, IDC_RADIO_256BYTE, true, true});
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), (std::vector<std::string>{"0: Video A", "1: Video B"}));
  EXPECT_EQ(rig.dlg.ChipClass(), kChipClassCorvel);
  EXPECT_EQ(rig.dlg.CurrentDevice()->guidCategory, KSCATEGORY_VIDEO);
}

TEST(Initialisation, UnknownDeviceIdInTheDeviceControlCategoryHasNoClass) {
  DialogRig rig({SimBoard("Odd", "9999")});
  rig.Start();
  // The same ID 9999 gets the Corvel class in the video category; here there is no default to fall
  // back on.
  EXPECT_EQ(rig.dlg.ChipClass(), kNoChipClass);
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), std::vector<std::string>{"0: Odd"});
}

TEST(Initialisation, DeviceControlCategoryWinsOverVideo) {
  // The video board is added first, so the result cannot come from the order of the boards.
  DialogRig rig({SimBoard("Video", "4146", KSCATEGORY_VIDEO), SimBoard("Control", "5208")});
  rig.Start();
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), std::vector<std::string>{"0: Control"});
  ExpectSettings(rig, {1024, IDC_RADIO_1KBYTE, false, false});
}

TEST(Initialisation, NoDeviceAtAll) {
  DialogRig rig({});
  rig.Start();
  ui::HeadlessWindow& w = rig.Window();

  const std::vector<ui::MessageBoxRecord> boxes = rig.toolkit.MessageBoxes();
  // Finding nothing in either category is reported by a single box, not by one per search.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No Analog Capture found!");
  EXPECT_EQ(boxes[0].caption, "quillon");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_OK);
  for (int id : OperationControls()) EXPECT_FALSE(w.IsEnabled(id)) << "control " << id;
  // Exit must stay out of the disabled set, or the user could not leave by that button.
  EXPECT_TRUE(w.IsEnabled(IDOK));
  EXPECT_TRUE(w.IsEnabled(IDC_OVERRIDE_PCI));
  EXPECT_EQ(w.GetCount(IDC_CAPTURE_FILTER), 0);
  EXPECT_EQ(rig.dlg.CurrentDevice(), nullptr);
  EXPECT_EQ(rig.dlg.CaptureFilter(), nullptr);
  EXPECT_EQ(rig.dlg.ChipClass(), kNoChipClass);
  EXPECT_EQ(w.GetText(IDC_VENDOR_ID), "");
  EXPECT_FALSE(rig.dlg.HasEnded());
  // Still usable: the About box, then Exit.
  EXPECT_TRUE(w.ChooseSystemMenuItem(IDM_ABOUTBOX));
  EXPECT_TRUE(w.Click(IDOK));
  EXPECT_TRUE(rig.dlg.HasEnded());
  EXPECT_EQ(rig.dlg.Result(), IDOK);
}

TEST(Initialisation, ListsInDiscoveryOrderWithoutSorting) {
  // Zeta would come last if the list were sorted, and the two boards named Alpha must stay
  // separate entries, told apart by their index.
  DialogRig rig({SimBoard("Zeta", "5208"), SimBoard("Alpha", "4146"), SimBoard("Alpha", "5208")});
  rig.Start();
  EXPECT_EQ(rig.Entries(IDC_CAPTURE_FILTER), (std::vector<std::string>{"0: Zeta", "1: Alpha", "2: Alpha"}));
  EXPECT_EQ(rig.Window().GetCurSel(IDC_CAPTURE_FILTER), 0);
  EXPECT_EQ(rig.dlg.CurrentDevice()->strFriendlyName, "Zeta");
}

// The ways a user ends the dialog.
TEST(Initialisation, EndingTheDialog) {
  struct Case {
    const char* name;
    void (*act)(ui::HeadlessWindow&);
    int result;
  };
  const Case cases[] = {
      {"Exit", [](ui::HeadlessWindow& w) { w.Click(IDOK); }, IDOK},
      {"Enter", [](ui::HeadlessWindow& w) { w.PressEnter(); }, IDOK},
      {"Escape", [](ui::HeadlessWindow& w) { w.PressEscape(); }, IDCANCEL},
      {"close box", [](ui::HeadlessWindow& w) { w.CloseBox(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    // Each case ends its dialog, so the next one needs a new rig.
    DialogRig rig({SimBoard("One", "5208")});
    rig.Start();
    c.act(rig.Window());
    EXPECT_TRUE(rig.dlg.HasEnded()) << c.name;
    EXPECT_EQ(rig.dlg.Result(), c.result) << c.name;
  }
}

TEST(Initialisation, EnterOnAnotherPushButtonPressesThatButton) {
  DialogRig rig({SimBoard("One", "5208")});
  rig.Start();
  const std::string vendor = rig.Window().GetText(IDC_VENDOR_ID);
  ASSERT_EQ(vendor.size(), 4u);
  // Emptied so that the text compared at the end must come from a new read, not from the one at
  // start-up.
  rig.Window().SetText(IDC_VENDOR_ID, "");
  // Without the focus on this button, Enter would press Exit and end the dialog, as in
  // EndingTheDialog.
  ASSERT_TRUE(rig.Window().Focus(IDC_READ_IDS));
  rig.Window().PressEnter();
  rig.dlg.JoinWorker();
  EXPECT_FALSE(rig.dlg.HasEnded());
  EXPECT_EQ(rig.Window().GetText(IDC_VENDOR_ID), vendor);
}

TEST(Initialisation, AboutBoxOpensModallyOverTheDialog) {
  DialogRig rig({SimBoard("One", "5208")});
  rig.Start();
  const std::map<int, bool> before = rig.EnabledStates();
  std::string title;
  bool hasParent = false;
  // Runs while the About box is open. It has to click OK itself, since no user is there to close
  // the box, and it copies the title and parent state out for the checks that follow.
  rig.toolkit.SetModalHandler([&](ui::HeadlessWindow& window) {
    title = window.Title();
    hasParent = window.HasParent();
    window.Click(IDOK);
  });
  ASSERT_TRUE(rig.Window().ChooseSystemMenuItem(IDM_ABOUTBOX));
  EXPECT_EQ(rig.toolkit.ModalRuns(), std::vector<int>{IDD_ABOUTBOX});
  // The rig's boards are the simulated bench's, and both windows say so.
  EXPECT_EQ(title, "About Quillon (simulated)");
  EXPECT_EQ(rig.Window().Title(), "Corvel & Dravin Quillon (simulated)");
  EXPECT_TRUE(hasParent);
  EXPECT_FALSE(rig.dlg.HasEnded());
  // The modal box must leave the dialog's controls enabled or disabled just as they were.
  EXPECT_EQ(rig.EnabledStates(), before);
}

TEST(Initialisation, CommandLinePathTurnsOnAutomaticMode) {
  struct Case {
    const char* path;
    BOOL autoMode;
  };
  for (const Case& c : {Case{"", FALSE}, Case{"image.bin", TRUE}, Case{"/no/such/folder/", TRUE}}) {
    DialogRig rig({});
    // Constructed but not created: the mode is already set from the path, whether or not that path
    // leads to a file. The rig only lends its app.
    CQuillonDlg dlg(c.path, nullptr, rig.app);
    EXPECT_EQ(dlg.AutoMode(), c.autoMode) << c.path;
  }
}

}  // namespace
