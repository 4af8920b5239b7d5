// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "tests/support/dialogrig.h"

namespace {

// Drives the dialog through a headless window and checks two things after each step: the EEPROM
// size the dialog holds and which controls are enabled. The size comes from a radio button or,
// with the custom radio chosen, from the edit's text when the edit loses the focus. The EEPROM
// kind and the block switch then change which controls can be used, without changing the size. The
// fixture starts a fresh rig with one board for each test, while the kind test builds its own rigs
// to cover two device categories.
class SizeSettings : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  ui::HeadlessWindow& W() { return rig.Window(); }
  DialogRig rig{{SimBoard("Board", "5208")}};
};

TEST_F(SizeSettings, EachSizeRadioSetsItsSizeAndLocksTheEdit) {
  const std::pair<int, int> radios[] = {
      {IDC_RADIO_256BYTE, 256}, {IDC_RADIO_512BYTE, 512}, {IDC_RADIO_1KBYTE, 1024}, {IDC_RADIO_4MBYTE, 4194304}};
  for (const auto& [radio, size] : radios) {
    // Each round goes through the custom radio first, so the edit is known to be enabled and its
    // locking can only come from the radio under test.
    ASSERT_TRUE(W().Click(IDC_RADIO_CUSTOM_SIZE));
    ASSERT_TRUE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE));
    ASSERT_TRUE(W().Click(radio));
    EXPECT_EQ(rig.dlg.EepromSize(), size) << radio;
    EXPECT_FALSE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE)) << radio;
    EXPECT_EQ(W().GetCheck(radio), 1);
    EXPECT_EQ(W().GetCheck(IDC_RADIO_CUSTOM_SIZE), 0);
  }
}

TEST_F(SizeSettings, EmptyCustomSizeIsZero) {
  ASSERT_TRUE(W().Click(IDC_RADIO_CUSTOM_SIZE));
  EXPECT_EQ(rig.dlg.EepromSize(), 0);
  EXPECT_TRUE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE));
  EXPECT_EQ(W().GetCheck(IDC_RADIO_1KBYTE), 0);
}

TEST_F(SizeSettings, TypedSizeCountsWhenTheEditLosesTheFocus) {
  struct Case {
    const char* text;
    int size;
  };
  // Leading blanks and tabs are skipped, a minus sign is kept, and reading stops at the first
  // character that is no digit: "123abc" gives 123, and "abc" gives 0. Nine digits at most keep
  // the value within a 32-bit int.
  const Case cases[] = {
      {"123abc", 123}, {"1234567890", 123456789},  // only the first nine characters are read
      {" -5", -5},     {"   \t 42", 42},          {"abc", 0}, {"999999999", 999999999},
  };
  ASSERT_TRUE(W().Click(IDC_RADIO_CUSTOM_SIZE));
  for (const Case& c : cases) {
    ASSERT_TRUE(W().TypeText(IDC_EDIT_CUSTOM_SIZE, c.text));
    ASSERT_TRUE(W().KillFocus(IDC_EDIT_CUSTOM_SIZE));
    EXPECT_EQ(rig.dlg.EepromSize(), c.size) << '"' << c.text << '"';
    EXPECT_TRUE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE));
  }
}

TEST_F(SizeSettings, FocusLeavingForAButtonTakesTheSizeBeforeTheClick) {
  ASSERT_TRUE(W().Click(IDC_RADIO_CUSTOM_SIZE));
  ASSERT_TRUE(W().TypeText(IDC_EDIT_CUSTOM_SIZE, "300"));
  // No KillFocus here: the click itself must move the focus, which is what stores 300.
  ASSERT_TRUE(W().Click(IDC_READ_IDS));
  rig.dlg.JoinWorker();
  EXPECT_EQ(rig.dlg.EepromSize(), 300);

  // Another size radio replaces the typed value.
  ASSERT_TRUE(W().TypeText(IDC_EDIT_CUSTOM_SIZE, "77"));
  // The edit loses the focus before the radio's handler runs, so 512 has the last word; the text
  // "77" stays in the locked edit.
  ASSERT_TRUE(W().Click(IDC_RADIO_512BYTE));
  EXPECT_EQ(rig.dlg.EepromSize(), 512);
  EXPECT_FALSE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE));
  EXPECT_EQ(W().GetText(IDC_EDIT_CUSTOM_SIZE), "77");
}

// In both categories, since the device-control case starts with 1010
// disabled already.
// Erase with them: it would fill the board EEPROM, not the one chosen.
TEST(KindSelection, ChannelDecoderDisablesExactlyTheFiveBoardControlsAndErase) {
  for (const GUID* category : {&KSCATEGORY_VIDEO, &CLSID_DeviceControlCategory}) {
    DialogRig rig({SimBoard("Board", "4146", *category)});
    rig.Start();
    ui::HeadlessWindow& w = rig.Window();
    // Start with the custom edit open so that its state is seen to stay.
    ASSERT_TRUE(w.Click(IDC_RADIO_CUSTOM_SIZE));
    ASSERT_TRUE(w.TypeText(IDC_EDIT_CUSTOM_SIZE, "2048"));
    ASSERT_TRUE(w.KillFocus(IDC_EDIT_CUSTOM_SIZE));
    // Taken before the kind changes, as the reference for the controls that must keep their state.
    const std::map<int, bool> board = rig.EnabledStates();

    ASSERT_TRUE(w.SelectItem(IDC_EEPROM_KIND, 1));
    EXPECT_EQ(rig.dlg.EepromKind(), 1);
    const std::set<int> boardOnly = {IDC_OVERRIDE_PCI,      IDC_VERIFY, IDC_RADIO_256BYTE, IDC_RADIO_512BYTE,
                                     IDC_RADIO_CUSTOM_SIZE, IDC_ERASE};
    for (const auto& [id, enabled] : rig.EnabledStates())
      EXPECT_EQ(enabled, boardOnly.count(id) ? false : board.at(id)) << id;
    EXPECT_EQ(rig.dlg.EepromSize(), 2048);
    EXPECT_EQ(w.GetCheck(IDC_RADIO_CUSTOM_SIZE), 1);

    // 1kByte and 4MByte still work.
    ASSERT_TRUE(w.Click(IDC_RADIO_4MBYTE));
    EXPECT_EQ(rig.dlg.EepromSize(), 4194304);
    ASSERT_TRUE(w.Click(IDC_RADIO_1KBYTE));
    EXPECT_EQ(rig.dlg.EepromSize(), 1024);

    // Going back enables all six, whatever their state was before; the size stays at the 1024
    // chosen meanwhile.
    ASSERT_TRUE(w.SelectItem(IDC_EEPROM_KIND, 0));
    for (int id : boardOnly) EXPECT_TRUE(w.IsEnabled(id)) << id;
    EXPECT_EQ(rig.dlg.EepromSize(), 1024);
  }
}

TEST_F(SizeSettings, KindToggleEnablesTheOverrideThatInitialisationDisabled) {
  ASSERT_FALSE(W().IsEnabled(IDC_OVERRIDE_PCI));
  ASSERT_TRUE(W().SelectItem(IDC_EEPROM_KIND, 1));
  EXPECT_FALSE(W().IsEnabled(IDC_OVERRIDE_PCI));
  ASSERT_TRUE(W().SelectItem(IDC_EEPROM_KIND, 0));
  EXPECT_TRUE(W().IsEnabled(IDC_OVERRIDE_PCI));
  EXPECT_EQ(W().GetCheck(IDC_OVERRIDE_PCI), 1);
  EXPECT_TRUE(rig.dlg.IsOverridePciEnabled());
}

TEST_F(SizeSettings, EnableControlsSwitchesTheFourteenAsABlock) {
  // With this kind some controls of the block are already off, so the test can tell them from
  // those the call switches.
  ASSERT_TRUE(W().SelectItem(IDC_EEPROM_KIND, 1));
  const std::map<int, bool> before = rig.EnabledStates();
  rig.dlg.EnableControls(FALSE);
  const std::set<int> fourteen(OperationControls().begin(), OperationControls().end());
  std::set<int> disabled;
  for (const auto& [id, enabled] : rig.EnabledStates())
    if (!enabled && before.at(id)) disabled.insert(id);
  // Those already disabled by the kind stay so; nothing else is touched.
  std::set<int> expected;
  for (int id : fourteen)
    if (before.at(id)) expected.insert(id);
  EXPECT_EQ(disabled, expected);
  EXPECT_TRUE(W().IsEnabled(IDOK));

  // Afterwards the whole block is enabled, whatever the kind.
  rig.dlg.EnableControls(TRUE);
  for (int id : fourteen) EXPECT_TRUE(W().IsEnabled(id)) << id;
  // These two lie outside the block, so enabling it leaves them off.
  EXPECT_FALSE(W().IsEnabled(IDC_OVERRIDE_PCI));
  EXPECT_FALSE(W().IsEnabled(IDC_EDIT_CUSTOM_SIZE));
}

}  // namespace
