// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/dialogrig.h"

namespace {

// "Write" and "Read" of the Device ID group reach the board of the current
// device, whatever its chip class.
TEST(BoardButtons, WrittenIdsAreReadBack) {
  for (const char* deviceId : {"5231", "5208", "4146"}) {
    DialogRig rig({SimBoard("Board", deviceId)});
    rig.Start();
    ui::HeadlessWindow& w = rig.Window();
    ASSERT_TRUE(w.TypeText(IDC_VENDOR_ID, "ABCD"));
    ASSERT_TRUE(w.TypeText(IDC_BOARD_ID, "1234"));
    ASSERT_TRUE(w.Click(IDC_WRITE_IDS));
    rig.dlg.JoinWorker();
    // Not every class answers with a box: the status line tells it.
    EXPECT_EQ(w.GetText(IDC_STATUS), "Updated device ID!") << deviceId;
    w.SetText(IDC_VENDOR_ID, "");
    w.SetText(IDC_BOARD_ID, "");
    ASSERT_TRUE(w.Click(IDC_READ_IDS));
    rig.dlg.JoinWorker();
    EXPECT_EQ(w.GetText(IDC_VENDOR_ID), "ABCD") << deviceId;
    EXPECT_EQ(w.GetText(IDC_BOARD_ID), "1234") << deviceId;

    // A refused write leaves no earlier success in the status line.
    ASSERT_TRUE(w.TypeText(IDC_VENDOR_ID, "12G4"));
    ASSERT_TRUE(w.Click(IDC_WRITE_IDS));
    rig.dlg.JoinWorker();
    EXPECT_EQ(w.GetText(IDC_STATUS), "Read/write status") << deviceId;
  }
}

TEST(BoardButtons, EraseReachesTheBoardAndReports) {
  DialogRig rig({SimBoard("Board", "5231")});
  rig.Start();
  const std::size_t before = rig.bench.GetLog().RequestCount();
  ASSERT_TRUE(rig.Window().IsVisible(IDC_ERASE));
  ASSERT_TRUE(rig.Window().Click(IDC_ERASE));
  rig.dlg.JoinWorker();
  EXPECT_GT(rig.bench.GetLog().RequestCount(), before);
  const std::vector<ui::MessageBoxRecord> boxes = rig.toolkit.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes[0].caption, "quillon");
}

// The erase fills the board EEPROM: with the channel decoder chosen it is
// not offered, also once an operation has given the controls back.
TEST(BoardButtons, EraseIsOffWhileTheChannelDecoderIsChosen) {
  DialogRig rig({SimBoard("Board", "5231")});
  rig.Start();
  ui::HeadlessWindow& w = rig.Window();
  ASSERT_TRUE(w.IsEnabled(IDC_ERASE));
  ASSERT_TRUE(w.SelectItem(IDC_EEPROM_KIND, 1));
  EXPECT_FALSE(w.IsEnabled(IDC_ERASE));

  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* chosen) {
    *chosen = "/dsp.bin";
    return ui::FileDialogResult::Ok;
  });
  ASSERT_TRUE(w.Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();
  ASSERT_EQ(rig.files.files["/dsp.bin"].size(), 32768u);
  EXPECT_FALSE(w.IsEnabled(IDC_ERASE));
  rig.bench.GetLog().Clear();
  EXPECT_FALSE(w.Click(IDC_ERASE));
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);

  ASSERT_TRUE(w.SelectItem(IDC_EEPROM_KIND, 0));
  EXPECT_TRUE(w.IsEnabled(IDC_ERASE));
}

}  // namespace
