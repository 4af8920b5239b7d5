// SPDX-License-Identifier: MIT
#include "platform/headless/windowsystem.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/testdialog.h"

using namespace testdialog;

namespace {

// No one is there: a box is written down and only a lone OK is agreed to.
TEST(HeadlessWindowSystem, WritesEveryBoxAndAgreesToNoQuestion) {
  std::ostringstream out;
  const auto windows = ui::OpenHeadlessWindowSystem(out);
  Events events;
  const auto window = windows->Toolkit().CreateDialogWindow(Template(), events, nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->MessageBox("Done.\nReboot now.", "quillon", ui::MB_OK | ui::MB_ICONINFORMATION), ui::IDOK);
  EXPECT_EQ(window->MessageBox("Overwrite?", "quillon", ui::MB_OKCANCEL | ui::MB_ICONQUESTION), ui::IDCANCEL);
  std::string path = "untouched";
  EXPECT_EQ(window->FileDialog(ui::FileDialogRequest{}, &path), ui::FileDialogResult::Cancelled);
  EXPECT_EQ(path, "untouched");
  windows->ShowStartError("quillon", "already on the error stream");
  EXPECT_EQ(out.str(), "quillon: Done. Reboot now.\nquillon: Overwrite?\n");
}

// A window is closed as it opens; one that refuses (a worker still runs)
// waits for its own end.
TEST(HeadlessWindowSystem, AModalWindowIsClosedAtOnceUnlessItRefuses) {
  std::ostringstream out;
  const auto windows = ui::OpenHeadlessWindowSystem(out);
  Events events;
  const auto window = windows->Toolkit().CreateDialogWindow(Template(), events, nullptr);
  events.react = [&](const std::string& event) {
    if (event == "Cancel") window->EndDialog(ui::IDCANCEL);
  };
  EXPECT_EQ(window->RunModal(), ui::IDCANCEL);
  EXPECT_EQ(events.seen, (std::vector<std::string>{"Shown", "Cancel"}));

  Events busy;
  const auto refusing = windows->Toolkit().CreateDialogWindow(Template(), busy, nullptr);
  std::unique_ptr<ui::IWorkerThread> worker;
  busy.react = [&](const std::string& event) {
    if (event == "Cancel") worker = windows->Toolkit().StartThread([&] { refusing->EndDialog(ui::IDOK); });
  };
  EXPECT_EQ(refusing->RunModal(), ui::IDOK);
  ASSERT_TRUE(worker);
  worker->Join();
}

}  // namespace
