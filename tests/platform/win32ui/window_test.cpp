// SPDX-License-Identifier: MIT
#include "platform/win32ui/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32ui/toolkit.h"
#include "platform/win32ui/windowsystem.h"
#include "tests/support/testdialog.h"
#include "tests/support/windowprobe_win.h"

using namespace testdialog;

namespace {

class Win32WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int argc = 0;
    std::string error;
    s_system = ui::OpenWin32WindowSystem(argc, nullptr, &error).release();
    ASSERT_NE(s_system, nullptr) << error;
  }

  Win32WindowTest() : m_template(Template()) {
    m_window = s_system->Toolkit().CreateDialogWindow(m_template, m_events, nullptr);
  }

  void SetUp() override { ASSERT_NE(m_window, nullptr); }

  void* Handle() const { return static_cast<ui::Win32Window*>(m_window.get())->Handle(); }

  static ui::IWindowSystem* s_system;
  ui::DialogTemplate m_template;
  Events m_events;
  std::unique_ptr<ui::IDialogWindow> m_window;
};

ui::IWindowSystem* Win32WindowTest::s_system = nullptr;

TEST_F(Win32WindowTest, BuildsTheTemplateInDialogUnits) {
  EXPECT_EQ(probe::TextOf(Handle()), "Test dialog");
  const std::vector<std::pair<ui::ControlKind, const char*>> classes{
      {ui::ControlKind::PushButton, "Button"},
      {ui::ControlKind::DefPushButton, "Button"},
      {ui::ControlKind::CheckBox, "Button"},
      {ui::ControlKind::RadioButton, "Button"},
      {ui::ControlKind::Static, "Static"},
      {ui::ControlKind::Edit, "Edit"},
      {ui::ControlKind::DropDownList, "ComboBox"},
      {ui::ControlKind::DropDownCombo, "ComboBox"},
      {ui::ControlKind::Progress, "msctls_progress32"},
  };
  for (const ui::ControlTemplate& source : m_template.controls) {
    if (source.id == ui::kNoId) continue;
    SCOPED_TRACE(source.id);
    for (const auto& [kind, className] : classes)
      if (kind == source.kind) {
        EXPECT_STREQ(probe::ClassOf(Handle(), source.id).c_str(), className);
      }
    EXPECT_EQ(m_window->IsEnabled(source.id), (source.style & ui::kStyleDisabled) == 0);
    EXPECT_EQ(m_window->IsVisible(source.id), (source.style & ui::kStyleHidden) == 0);
    if (source.kind != ui::ControlKind::DropDownList) {
      EXPECT_EQ(probe::TextOf(Handle(), source.id), source.text);
    }
    // A list's template height is that of its opened list.
    if (source.kind != ui::ControlKind::DropDownList && source.kind != ui::ControlKind::DropDownCombo) {
      EXPECT_EQ(probe::PixelRect(Handle(), source.id),
                probe::MappedRect(Handle(), source.rect.x, source.rect.y, source.rect.width, source.rect.height));
    }
  }
  // The sorted list sorts its initial entries; nothing is chosen yet.
  ASSERT_EQ(m_window->GetCount(kKind), 3);
  EXPECT_EQ(m_window->GetItemText(kKind, 0), "alpha");
  EXPECT_EQ(m_window->GetItemText(kKind, 1), "Beta");
  EXPECT_EQ(m_window->GetItemText(kKind, 2), "Zeta");
  EXPECT_EQ(m_window->GetCurSel(kKind), -1);
  EXPECT_EQ(m_window->GetPos(kProgress), 0);
  // The icon control shows the program's icon; the manifest brings the
  // common controls of version 6 and sharp windows on every monitor.
  EXPECT_TRUE(probe::Read(Handle()).icon);
  EXPECT_TRUE(probe::CommonControlsSix());
  EXPECT_TRUE(probe::PerMonitorDpiAware());
}

// From the caption's 16 pixels to the largest tile of the desktop.
TEST_F(Win32WindowTest, TheProgramsIconHoldsEverySizeFrom16To256Pixels) {
  EXPECT_EQ(probe::IconSizes(128), (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
}

// Where the system lacks the template's font, a one-line label too narrow
// for its text runs on; one of two lines keeps its box.
TEST_F(Win32WindowTest, OneLineLabelsRunOnPastTheirBox) {
  ui::DialogTemplate dialog = Template();
  dialog.controls.push_back({300, ui::ControlKind::Static, "Capture filter:", {5, 120, 10, 8}, ui::kStyleNone, {}, 0});
  dialog.controls.push_back({301, ui::ControlKind::Static, "Capture filter:", {5, 130, 10, 16}, ui::kStyleNone, {}, 0});
  Events events;
  const std::unique_ptr<ui::IDialogWindow> window = s_system->Toolkit().CreateDialogWindow(dialog, events, nullptr);
  ASSERT_NE(window, nullptr);
  void* handle = static_cast<ui::Win32Window*>(window.get())->Handle();
  EXPECT_GT(probe::PixelRect(handle, 300)[2], probe::MappedRect(handle, 5, 120, 10, 8)[2]);
  EXPECT_EQ(probe::PixelRect(handle, 301), probe::MappedRect(handle, 5, 130, 10, 16));
}

TEST_F(Win32WindowTest, ControlsAnswerOnlyForTheirKind) {
  // Positions: AddString sorts in a sorted list, InsertString never does.
  EXPECT_EQ(m_window->AddString(kKind, "Gamma"), 2);
  EXPECT_EQ(m_window->InsertString(kKind, 0, "omega"), 0);
  EXPECT_EQ(m_window->InsertString(kKind, -1, "Delta"), 5);
  EXPECT_EQ(m_window->InsertString(kKind, 9, "far"), -1);
  EXPECT_EQ(m_window->InsertString(kKind, -2, "before"), -1);
  EXPECT_EQ(m_window->GetItemText(kKind, 6), "");
  m_window->SetCurSel(kKind, 1);
  EXPECT_EQ(m_window->GetText(kKind), "alpha");
  m_window->SetCurSel(kKind, -1);
  EXPECT_EQ(m_window->GetCurSel(kKind), -1);

  m_window->SetCheck(kCheck, 1);
  EXPECT_EQ(m_window->GetCheck(kCheck), 1);
  m_window->SetRange(kProgress, 0, 256);
  EXPECT_EQ(m_window->SetPos(kProgress, 200), 0);
  EXPECT_EQ(m_window->SetPos(kProgress, 10), 200);
  m_window->SetText(kEdit, "Grüße");
  EXPECT_EQ(m_window->GetText(kEdit), "Grüße");
  m_window->Show(kHidden, true);
  EXPECT_TRUE(m_window->IsVisible(kHidden));

  // A call for the wrong kind or an identifier the template lacks does nothing.
  EXPECT_EQ(m_window->AddString(kStatus, "x"), -1);
  EXPECT_EQ(m_window->GetCount(kEdit), 0);
  m_window->SetCheck(kGo, 1);
  EXPECT_EQ(m_window->GetCheck(kGo), 0);
  EXPECT_EQ(m_window->SetPos(kKind, 5), 0);
  m_window->SetText(999, "nowhere");
  EXPECT_EQ(m_window->GetText(999), "");
  EXPECT_FALSE(m_window->IsEnabled(999));
}

TEST_F(Win32WindowTest, TellsTheDialogWhatTheUserDid) {
  probe::Click(Handle(), kGo);
  probe::Click(Handle(), kCheck);
  probe::Click(Handle(), kDisabled);  // off: no click reaches the dialog
  probe::ChooseEntry(Handle(), kKind, 2);
  probe::MoveFocus(Handle(), kEdit, kGo);
  probe::Command(Handle(), ui::IDCANCEL);  // Escape
  probe::Close(Handle());                  // the close box
  probe::Command(Handle(), ui::IDOK);      // Enter on the IDOK button's dialog
  m_window->Enable(ui::IDOK, false);
  probe::Command(Handle(), ui::IDOK);  // Enter while the IDOK button is off
  const std::vector<std::string> expected{"Clicked 200", "Clicked 230", "SelChange 202", "KillFocus 212",
                                          "Cancel",      "Cancel",      "Clicked 1"};
  EXPECT_EQ(m_events.seen, expected);
  EXPECT_EQ(m_window->GetCheck(kCheck), 1);
}

TEST_F(Win32WindowTest, AddsTheAboutEntryToTheSystemMenu) {
  ASSERT_TRUE(m_window->AddSystemMenuItem(0x10, "&About Quillon..."));
  EXPECT_EQ(probe::LastSystemMenuEntry(Handle()), "&About Quillon...");
  probe::SysCommand(Handle(), 0x10);
  probe::SysCommand(Handle(), 0xF020);  // minimise: the system's own
  EXPECT_EQ(m_events.seen, std::vector<std::string>{"Sys 16"});
  m_window->SetIcon(128);
  EXPECT_TRUE(probe::HasWindowIcon(Handle()));

  Events events;
  const ui::DialogTemplate bare = Template(ui::kDialogCaption);
  const std::unique_ptr<ui::IDialogWindow> plain = s_system->Toolkit().CreateDialogWindow(bare, events, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->AddSystemMenuItem(0x10, "&About Quillon..."));
}

TEST_F(Win32WindowTest, MessageBoxesShowCaptionIconAndButtons) {
  struct Case {
    unsigned type;
    int press;
    std::vector<int> buttons;
    bool icon;
    int result;
  };
  const Case cases[] = {
      {ui::MB_OK | ui::MB_ICONERROR, ui::IDOK, {ui::IDOK}, true, ui::IDOK},
      {ui::MB_OKCANCEL | ui::MB_ICONQUESTION, ui::IDCANCEL, {ui::IDOK, ui::IDCANCEL}, true, ui::IDCANCEL},
      {ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION, ui::IDOK, {ui::IDOK, ui::IDCANCEL}, true, ui::IDOK},
      {ui::MB_OK, ui::IDOK, {ui::IDOK}, false, ui::IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    probe::ModalWatch watch(Handle(), c.press);
    EXPECT_EQ(m_window->MessageBox("No Analog Capture found!", "quillon", c.type), c.result);
    ASSERT_EQ(watch.Seen().size(), 1u);
    const probe::Modal& box = watch.Seen().front();
    EXPECT_EQ(box.caption, "quillon");
    EXPECT_TRUE(box.ownedBy);
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), "No Analog Capture found!"), box.texts.end());
    std::vector<int> buttons = box.buttons;
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(box.icon, c.icon);
  }
}

TEST_F(Win32WindowTest, FileDialogsAddTheDefaultExtension) {
  ui::FileDialogRequest request;
  request.open = false;
  request.defaultExtension = "bin";
  request.filter = "EEPROM image (*.bin)|*.bin|All files|*||";
  request.fileName = "proposed.bin";
  std::string path;
  {
    probe::ModalWatch watch(Handle(), ui::IDOK, "C:\\image");
    ASSERT_EQ(m_window->FileDialog(request, &path), ui::FileDialogResult::Ok);
    ASSERT_EQ(watch.Seen().size(), 1u);
    const std::vector<std::string>& texts = watch.Seen().front().texts;
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]";
    for (const char* text : {"EEPROM image (*.bin)", "All files", "proposed.bin"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << " in " << all;
  }
  EXPECT_EQ(path, "C:\\image.bin");
  request.open = true;
  probe::ModalWatch watch(Handle(), ui::IDCANCEL);
  EXPECT_EQ(m_window->FileDialog(request, &path), ui::FileDialogResult::Cancelled);
}

TEST_F(Win32WindowTest, AnOwnedDialogComesUpOverItsOwner) {
  ui::DialogTemplate small = Template();
  small.width = 100;
  small.height = 50;
  Events events;
  const std::unique_ptr<ui::IDialogWindow> owned =
      s_system->Toolkit().CreateDialogWindow(small, events, m_window.get());
  ASSERT_NE(owned, nullptr);
  void* handle = static_cast<ui::Win32Window*>(owned.get())->Handle();
  std::vector<int> shown;
  bool ownerEnabled = true;
  events.react = [&](const std::string& event) {
    if (event != "Shown") return;
    shown = probe::ScreenRect(handle);
    ownerEnabled = probe::Enabled(Handle());
    owned->EndDialog(ui::IDOK);
  };
  EXPECT_EQ(owned->RunModal(), ui::IDOK);
  const std::vector<int> owner = probe::ScreenRect(Handle());
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NEAR(shown[0] + shown[2] / 2, owner[0] + owner[2] / 2, 1);
  EXPECT_NEAR(shown[1] + shown[3] / 2, owner[1] + owner[3] / 2, 1);
  // Modal: the owner is off while the dialog runs, and on again after.
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(probe::Enabled(Handle()));
}

// A worker's calls run on the window's thread: a box it asks for belongs
// there, where the watch sees it, and its end of the dialog ends the loop.
TEST_F(Win32WindowTest, RunsTheWorkersCallsOnTheWindowsThread) {
  probe::ModalWatch watch(Handle(), ui::IDCANCEL);
  std::unique_ptr<ui::IWorkerThread> worker;
  std::atomic<int> answer{0};
  m_events.react = [&](const std::string& event) {
    if (event != "Shown") return;
    worker = s_system->Toolkit().StartThread([&] {
      m_window->SetPos(kProgress, 40);
      answer = m_window->MessageBox("Overwrite?", "quillon", ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
      m_window->EndDialog(7);
    });
    ASSERT_NE(worker, nullptr);
  };
  EXPECT_EQ(m_window->RunModal(), 7);
  worker->Join();
  EXPECT_EQ(answer, ui::IDCANCEL);
  ASSERT_EQ(watch.Seen().size(), 1u) << watch.Seen().front().caption << "/" << watch.Seen().back().caption;
  EXPECT_EQ(watch.Seen().front().caption, "quillon");
  EXPECT_EQ(m_window->GetPos(kProgress), 40);
}

// A worker's progress never waits for the window's thread, whose bar takes
// 10 ms to paint a step under Wine; the last position holds, and the next
// call on the window finds it set.
TEST_F(Win32WindowTest, AWorkersProgressNeverWaitsForTheWindowsThread) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  const std::unique_ptr<ui::IWorkerThread> worker = s_system->Toolkit().StartThread([&] {
    for (int position = 1; position <= 100; ++position) m_window->SetPos(kProgress, position);
    m_window->SetPos(kProgress, 70);
    done.set_value();
  });
  ASSERT_NE(worker, nullptr);
  // The window's thread serves nothing meanwhile; a bound, not a pause.
  EXPECT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  worker->Join();  // serves what the worker may still send
  EXPECT_EQ(m_window->GetPos(kProgress), 70);
  EXPECT_EQ(m_window->SetPos(kProgress, 5), 70);
}

// The dialog has ended and the window's thread joins a worker that still
// sends it calls: the join serves them.
TEST_F(Win32WindowTest, JoiningAWorkerServesItsCalls) {
  std::atomic<bool> started{false};
  m_events.react = [&](const std::string& event) {
    if (event == "Shown") m_window->EndDialog(ui::IDOK);
  };
  m_window->RunModal();
  const std::unique_ptr<ui::IWorkerThread> worker = s_system->Toolkit().StartThread([&] {
    started = true;
    for (int position = 1; position <= 50; ++position) m_window->SetPos(kProgress, position);
  });
  ASSERT_NE(worker, nullptr);
  while (!started) {
  }
  worker->Join();
  EXPECT_EQ(m_window->GetPos(kProgress), 50);
}

}  // namespace
