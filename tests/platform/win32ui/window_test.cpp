// The Win32 windows under Wine, through the toolkit's interface only.
#include "platform/win32ui/windowsystem.h"

#include <gtest/gtest.h>

#include "tests/support/testdialog.h"

using namespace testdialog;

namespace {

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    int argc = 0;
    std::string error;
    m_system = ui::OpenWin32WindowSystem(argc, nullptr, &error);
    EXPECT_NE(m_system, nullptr) << error;
    if (m_system) m_window = m_system->Toolkit().CreateDialogWindow(Template(), m_events, nullptr);
  }

  std::unique_ptr<ui::IWindowSystem> m_system;
  Events m_events;
  std::unique_ptr<ui::IDialogWindow> m_window;
};

TEST_F(Win32WindowTest, HoldsEveryControlOfTheTemplateInItsInitialState) {
  ASSERT_NE(m_window, nullptr);
  EXPECT_EQ(m_window->GetText(kStatus), "Ready");
  EXPECT_EQ(m_window->GetText(kGo), "Go");
  ASSERT_EQ(m_window->GetCount(kKind), 3);
  // The list sorts its entries as the system does, without regard to case.
  EXPECT_EQ(m_window->GetItemText(kKind, 0), "alpha");
  EXPECT_EQ(m_window->GetItemText(kKind, 1), "Beta");
  EXPECT_EQ(m_window->GetItemText(kKind, 2), "Zeta");
  EXPECT_FALSE(m_window->IsVisible(kHidden));
  EXPECT_TRUE(m_window->IsVisible(kGo));
  EXPECT_FALSE(m_window->IsEnabled(kDisabled));
  EXPECT_FALSE(m_window->IsEnabled(kRadioX));
  EXPECT_EQ(m_window->GetCheck(kCheck), 0);
  EXPECT_TRUE(m_window->AddSystemMenuItem(0x10, "&About..."));
  // Identifiers the template lacks do nothing.
  m_window->SetText(999, "nothing");
  EXPECT_EQ(m_window->GetText(999), "");
}

TEST_F(Win32WindowTest, ListsInsertByPositionAndTheProgressStaysInItsRange) {
  ASSERT_NE(m_window, nullptr);
  EXPECT_EQ(m_window->InsertString(kKind, 0, "zz first"), 0);
  EXPECT_EQ(m_window->GetItemText(kKind, 0), "zz first");
  m_window->SetCurSel(kKind, 2);
  EXPECT_EQ(m_window->GetCurSel(kKind), 2);
  m_window->SetRange(kProgress, 0, 1024);
  EXPECT_EQ(m_window->SetPos(kProgress, 512), 0);
  EXPECT_EQ(m_window->SetPos(kProgress, 600), 512);
  EXPECT_EQ(m_window->GetPos(kProgress), 600);
}

// A worker's calls go to the window's thread and have taken effect when
// they return; the worker ends the dialog while the loop serves it.
TEST_F(Win32WindowTest, WorkerCallsTakeEffectBeforeTheyReturnAndTheWorkerMayEndTheDialog) {
  ASSERT_NE(m_window, nullptr);
  std::string textSeenByWorker;
  int posSeenByWorker = -1;
  auto worker = m_system->Toolkit().StartThread([&] {
    m_window->SetText(kStatus, "Reading...");
    textSeenByWorker = m_window->GetText(kStatus);
    m_window->SetRange(kProgress, 0, 1024);
    m_window->SetPos(kProgress, 512);
    posSeenByWorker = m_window->GetPos(kProgress);
    m_window->Enable(kGo, false);
    m_window->EndDialog(ui::IDOK);
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(m_window->RunModal(), ui::IDOK);
  worker->Join();
  EXPECT_EQ(textSeenByWorker, "Reading...");
  EXPECT_EQ(posSeenByWorker, 512);
  EXPECT_FALSE(m_window->IsEnabled(kGo));
  EXPECT_EQ(m_events.seen.front(), "Shown");
}

}  // namespace
