// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/quillonapp.h"
#include "tests/support/dialogrig.h"

namespace {

// The application runs the main dialog modally on the command line's image
// path. It ends with status 0, unless the automatic mode had an image and
// wrote nothing: here, with no board at all, it says so with a 1.
TEST(QuillonApp, RunsTheDialogOnTheCommandLinesPath) {
  struct Case {
    std::vector<const char*> args;
    std::string image;  // empty: no automatic mode
  };
  const Case cases[] = {
      {{"/usr/bin/quillon"}, ""},
      {{"/usr/bin/quillon", "-p", "/dde"}, ""},
      {{"/usr/bin/quillon", "--sim=/tmp/bench", "/tmp/image.bin"}, "/tmp/image.bin"},
      {{"/usr/bin/quillon", "first.bin", "second.bin"}, "first.bin"},
  };
  for (const Case& c : cases) {
    sim::Bench bench;  // no boards: automatic mode must not start anything
    ui::HeadlessToolkit toolkit;
    MemoryFileSystem files;
    CQuillonApp app(PlatformServices{&toolkit, &bench.Com(), &files, &bench.Pause()});
    BOOL autoMode = -1;
    toolkit.SetModalHandler([&](ui::HeadlessWindow& window) {
      if (window.DialogId() != IDD_QUILLON_DIALOG) return;
      autoMode = dynamic_cast<CQuillonDlg&>(*app.m_pMainWnd).AutoMode();
      window.PressEscape();
    });
    EXPECT_EQ(app.Run(static_cast<int>(c.args.size()), c.args.data()), c.image.empty() ? 0 : 1);
    EXPECT_EQ(app.ExitReason(),
              c.image.empty() ? "" : c.image + ": the image was not written: No Analog Capture found!");
    EXPECT_EQ(autoMode, c.image.empty() ? FALSE : TRUE) << c.args.back();
    EXPECT_EQ(toolkit.ModalRuns(), std::vector<int>{IDD_QUILLON_DIALOG});
    EXPECT_EQ(app.AppName(), "quillon");
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    ASSERT_EQ(toolkit.MessageBoxes().size(), 1u);
    EXPECT_EQ(toolkit.MessageBoxes()[0].caption, "quillon");
  }
}

}  // namespace
