// SPDX-License-Identifier: MIT
// How the window shows each kind of message the core says.
#include <gtest/gtest.h>

#include "tests/support/dialogrig.h"

namespace {

TEST(MessageStyle, EachKindIsShownAsTheWindowsBoxOfItsKind) {
  struct Case {
    Message message;
    int button;  // what the user presses
    std::string caption;
    // MB_OK is 0, so the error and warning rows name just the icon and still describe a box with a
    // single OK button.
    unsigned type;
    // A detail is added after a blank line; without one the message stands alone. Likewise an
    // empty caption is replaced by "quillon".
    std::string text;
    Reply reply;
  };
  const Case cases[] = {
      {{MessageKind::Error, "Failed", "", ""}, IDOK, "quillon", MB_ICONERROR, "Failed", Reply::Ok},
      {{MessageKind::Error, "Failed", "Error", "file.bin: No space left on device"},
       IDOK,
       "Error",
       MB_ICONERROR,
       "Failed\n\nfile.bin: No space left on device",
       Reply::Ok},
      {{MessageKind::Warning, "Reboot", "", ""}, IDOK, "quillon", MB_ICONEXCLAMATION, "Reboot", Reply::Ok},
      {{MessageKind::Information, "Not valid", "Bad bytes", ""}, IDOK, "Bad bytes", MB_OK, "Not valid", Reply::Ok},
      {{MessageKind::Question, "Start?", "", ""}, IDOK, "quillon", MB_OKCANCEL | MB_ICONERROR, "Start?", Reply::Ok},
      {{MessageKind::Question, "Start?", "", ""},
       IDCANCEL,
       "quillon",
       MB_OKCANCEL | MB_ICONERROR,
       "Start?",
       Reply::Cancel},
      // Only a question is answered: a box closed otherwise still said its piece.
      {{MessageKind::Error, "Failed", "", ""}, IDCANCEL, "quillon", MB_ICONERROR, "Failed", Reply::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DialogRig rig({});
    // Installed before Create(), so that the box shown during creation is answered too.
    rig.toolkit.SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) { return c.button; });
    ASSERT_TRUE(rig.dlg.Create());
    // With no boards, creation already puts up a box. Counting from here lets the checks below see
    // only what ShowMessage() adds.
    const std::size_t before = rig.toolkit.MessageBoxes().size();  // "No Analog Capture found!"
    EXPECT_EQ(rig.dlg.ShowMessage(c.message), c.reply);
    const std::vector<ui::MessageBoxRecord> boxes = rig.toolkit.MessageBoxes();
    // One message must give exactly one box, and back() below needs a list that is not empty.
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().caption, c.caption);
    EXPECT_EQ(boxes.back().type, c.type);
    EXPECT_EQ(boxes.back().text, c.text);
  }
}

}  // namespace
