// SPDX-License-Identifier: MIT
// The window shows the dialog's rules: after each step a user takes, every
// control is enabled, shown and labelled as the rules hold their part.
#include <gtest/gtest.h>

#include "app/dialogparts.h"
#include "tests/support/dialogrig.h"

namespace {

// Compares the window with the dialog's rules after each scripted step of a user. The tests click
// and select through the rig's window and then call this helper, which takes its expected values
// from the rules: the state of each part, three texts and the selected device. It therefore proves
// that the two agree, not that a given state is right.
void ExpectWindowShowsRules(DialogRig& rig, const std::string& step) {
  CDialogRules& rules = rig.dlg.Rules();
  for (std::size_t i = 0; i < kDialogParts; ++i) {
    const auto part = static_cast<DialogPart>(i);
    const int id = ControlOf(part);
    EXPECT_EQ(rig.Window().IsEnabled(id), rules.IsEnabled(part)) << step << ": control " << id;
    EXPECT_EQ(rig.Window().IsVisible(id), rules.IsShown(part)) << step << ": control " << id;
  }
  for (DialogPart part : {DialogPart::VendorId, DialogPart::BoardId, DialogPart::Status})
    EXPECT_EQ(rig.Window().GetText(ControlOf(part)), rules.Text(part)) << step;
  EXPECT_EQ(rig.Window().GetCurSel(IDC_CAPTURE_FILTER), rules.SelectedDevice()) << step;
}

TEST(WindowRules, EveryControlShowsItsPartThroughAUsersSteps) {
  DialogRig rig(ThreeBoards());
  // Answers the file dialog that the save below opens, so it has to be set before that click.
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
    *path = "/saved.bin";
    return ui::FileDialogResult::Ok;
  });
  rig.Start();
  ExpectWindowShowsRules(rig, "started on the class-1 board");
  ASSERT_TRUE(rig.Window().Click(IDC_RADIO_CUSTOM_SIZE));
  ExpectWindowShowsRules(rig, "custom size");
  ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, 1));
  ExpectWindowShowsRules(rig, "channel decoder");
  ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, 0));
  ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 1));
  ExpectWindowShowsRules(rig, "class-0 board");
  ASSERT_TRUE(rig.Window().Click(IDC_READ_IDS));
  // The operation runs on a worker; comparing before it has ended could catch the controls halfway
  // through.
  rig.dlg.JoinWorker();
  ExpectWindowShowsRules(rig, "IDs read");
  ASSERT_TRUE(rig.Window().Click(IDC_RADIO_256BYTE));
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();
  ExpectWindowShowsRules(rig, "saved");
}

// Boards of the video category start on the I2C path with another size.
TEST(WindowRules, AVideoBenchStartsAsTheRulesSay) {
  DialogRig rig(ThreeBoards(KSCATEGORY_VIDEO));
  rig.Start();
  ExpectWindowShowsRules(rig, "video bench");
  // The helper does not look at check marks, so the radio button is compared here.
  EXPECT_EQ(rig.Window().GetCheck(IDC_RADIO_I2C), rig.dlg.IsI2CSelected() ? 1 : 0);
}

TEST(WindowRules, NoBoardLeavesEveryOperationDisabled) {
  DialogRig rig({});
  rig.Start();
  ExpectWindowShowsRules(rig, "no board");
  // Asks the rules directly, because the helper would also pass if rules and window both enabled
  // the part.
  EXPECT_FALSE(rig.dlg.Rules().IsEnabled(DialogPart::SaveToFile));
}

}  // namespace
