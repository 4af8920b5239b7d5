// SPDX-License-Identifier: MIT
// The progress of an operation in the window: bytes done and time left
// beside the bar while it runs, nothing left over once it has ended or
// another board is chosen.
#include <gtest/gtest.h>

#include "tests/support/dialogrig.h"

namespace {

std::vector<std::string> ProgressTexts(DialogRig& rig, std::size_t from) {
  std::vector<std::string> texts;
  const std::vector<ui::ControlChange> changes = rig.toolkit.Changes();
  for (std::size_t i = from; i < changes.size(); ++i)
    if (changes[i].id == IDC_PROGRESS_TEXT && changes[i].what == ui::ChangeKind::Text) texts.push_back(changes[i].text);
  return texts;
}

}  // namespace

TEST(ProgressLine, ShowsBytesDoneAndTimeLeftFromThePaceAndClearsWhenIdle) {
  DialogRig rig({SimBoard("Board", "4146")});
  rig.Start();
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
    *path = "/saved.bin";
    return ui::FileDialogResult::Ok;
  });
  std::string midway;
  rig.pause.SetHook([&](int pause) {
    if (pause == 501) midway = rig.Window().GetText(IDC_PROGRESS_TEXT);
  });
  const std::size_t from = rig.toolkit.Changes().size();
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();

  // 1024 requests of one byte, 10 ms each on the bench's clock: after 500
  // of them 5 s went by, and the 524 left take 5.24 s.
  EXPECT_EQ(midway, "500/1024 bytes (48%), 0:06 left");
  const std::vector<std::string> texts = ProgressTexts(rig, from);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), "0/1024 bytes (0%), time left unknown");
  EXPECT_EQ(texts[texts.size() - 2], "1024/1024 bytes (100%), 0:00 left");
  // A few updates a second of the clock, not one per request.
  EXPECT_LE(texts.size(), 10240u / 250 + 3);
  EXPECT_EQ(texts.back(), "");
  EXPECT_EQ(rig.Window().GetPos(IDC_PROGRESS), 0);
  EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
}

TEST(ProgressLine, BoardSwitchClearsTheStatusLineAndTheBar) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
    *path = "/saved.bin";
    return ui::FileDialogResult::Ok;
  });
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();
  ASSERT_EQ(rig.Window().GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
  // Left where an ID read put it, as a transfer of the other board would.
  rig.Window().SetPos(IDC_PROGRESS, 700);

  ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 2));
  EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Read/write status");
  EXPECT_EQ(rig.Window().GetPos(IDC_PROGRESS), 0);
  EXPECT_EQ(rig.Window().GetText(IDC_PROGRESS_TEXT), "");
}
