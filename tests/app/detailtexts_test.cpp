// SPDX-License-Identifier: MIT
// Under a failure's text, unchanged, the window says why: the file and the
// system's reason, the driver's result code.
#include <gtest/gtest.h>

#include "platform/os/resulttext.h"
#include "tests/support/dialogrig.h"

TEST(DetailTexts, AFailureSaysWhyUnderItsText) {
  struct Row {
    const char* name;
    const char* device;
    int button;
    std::function<void(DialogRig&)> fault;
    std::string text;
  };
  const std::string failed = "HRESULT 0x80004005: " + SystemTextOf(E_FAIL);
  const auto image = [](DialogRig& rig) { rig.files.files["/image.bin"] = std::vector<std::uint8_t>(500, 0x44); };
  const Row rows[] = {
      {"missing image", "4146", IDC_WRITE_EEPROM, [](DialogRig&) {},
       "File can't be opened\n\n/image.bin: No such file or directory"},
      {"file that can't be created", "4146", IDC_SAVE_TO_FILE, [](DialogRig& rig) { rig.files.failCreate = true; },
       "File can't be created\n\n/image.bin: Permission denied"},
      {"image that can't be read", "4146", IDC_WRITE_EEPROM,
       [&](DialogRig& rig) {
         image(rig);
         rig.files.failReadAfter = 0;
       },
       "File can't be read\n\n/image.bin: Input/output error"},
      {"image that shrank while read", "4146", IDC_WRITE_EEPROM,
       [&](DialogRig& rig) {
         image(rig);
         rig.files.extraLength = 10;
       },
       "File can't be read\n\n/image.bin: the file ended after 500 of 510 bytes"},
      // The file being written is the temporary one beside the target.
      {"saved file that can't be written", "4146", IDC_SAVE_TO_FILE,
       [](DialogRig& rig) { rig.files.failWriteAfter = 0; },
       "ReadBoardEEPROM: Writing to the file failed\n\n/image.bin.tmp1: Input/output error"},
      // The enumeration first, then the first read.
      {"driver failure", "4146", IDC_SAVE_TO_FILE, [](DialogRig& rig) { rig.bench.FailRequestNumber(2); },
       "ReadBoardEEPROM: Access-read to Board-EEPROM failed\n\n" + failed},
      // The 256-byte head (an enumeration, two chunks), then the START
      // block's enumeration and its first chunk.
      {"ID read, START block", "5231", IDC_READ_IDS, [](DialogRig& rig) { rig.bench.FailRequestNumber(5); },
       "ReadBoardEEPROM: Access-read to Board-EEPROM failed\n\n" + failed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogRig rig({SimBoard("Board", row.device)});
    rig.Start();
    rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
      *path = "/image.bin";
      return ui::FileDialogResult::Ok;
    });
    rig.bench.GetLog().Clear();
    const std::size_t before = rig.MessageTexts().size();
    row.fault(rig);
    ASSERT_TRUE(rig.Window().Click(row.button));
    rig.dlg.JoinWorker();
    ASSERT_EQ(rig.MessageTexts().size(), before + 1);
    EXPECT_EQ(rig.MessageTexts().back(), row.text);
    EXPECT_EQ(rig.toolkit.MessageBoxes().back().type, MB_ICONERROR);
  }
}
