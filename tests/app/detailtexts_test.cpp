// SPDX-License-Identifier: MIT
// Under a failure's text, unchanged, the window says why: the file and the
// system's reason, the driver's result code.
#include <gtest/gtest.h>

#include "platform/os/resulttext.h"
#include "tests/support/dialogrig.h"

TEST(DetailTexts, AFailureSaysWhyUnderItsText) {
  struct Row {
    const char* name;
    int button;
    std::function<void(DialogRig&)> fault;
    std::string text;
  };
  const Row rows[] = {
      {"missing image", IDC_WRITE_EEPROM, [](DialogRig&) {},
       "File can't be opened\n\n/image.bin: No such file or directory"},
      {"file that can't be created", IDC_SAVE_TO_FILE, [](DialogRig& rig) { rig.files.failCreate = true; },
       "File can't be created\n\n/image.bin: Permission denied"},
      // The enumeration first, then the first read.
      {"driver failure", IDC_SAVE_TO_FILE, [](DialogRig& rig) { rig.bench.FailRequestNumber(2); },
       "ReadBoardEEPROM: Access-read to Board-EEPROM failed\n\nHRESULT 0x80004005: " + SystemTextOf(E_FAIL)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogRig rig({SimBoard("Board", "4146")});
    rig.Start();
    rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
      *path = "/image.bin";
      return ui::FileDialogResult::Ok;
    });
    rig.bench.GetLog().Clear();
    row.fault(rig);
    ASSERT_TRUE(rig.Window().Click(row.button));
    rig.dlg.JoinWorker();
    EXPECT_EQ(rig.MessageTexts().back(), row.text);
    EXPECT_EQ(rig.toolkit.MessageBoxes().back().type, MB_ICONERROR);
  }
}
