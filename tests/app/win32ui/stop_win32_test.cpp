// SPDX-License-Identifier: MIT
// The main dialog in the Win32 window: an erase on the worker leaves the
// window's loop serving, and Escape asks whether to stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/win32ui/windowsystem.h"
#include "tests/support/dialogrig.h"
#include "tests/support/windowprobe_win.h"

namespace {

// The bench's clock, holding the worker in one pause until released.
class HoldingPause : public IPause {
 public:
  explicit HoldingPause(IPause& clock) : m_clock(clock) {}
  // Holds the `n`th pause from now on.
  void HoldAt(int n) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nPauses = 0;
    m_nHoldAt = n;
  }
  void Sleep(std::uint32_t milliseconds) override {
    std::unique_lock<std::mutex> lock(m_lock);
    if (++m_nPauses == m_nHoldAt) {
      m_bHolding = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_bReleased; });
      m_bHolding = false;
    }
    lock.unlock();
    m_clock.Sleep(milliseconds);
  }
  void WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_bHolding; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bReleased = true;
    m_changed.notify_all();
  }

 private:
  IPause& m_clock;
  int m_nHoldAt = 0;
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_nPauses = 0;
  bool m_bHolding = false;
  bool m_bReleased = false;
};

template <class Done>
void WaitFor(Done done) {
  while (!done()) std::this_thread::yield();
}

void* BoxOver(void* dialog) {
  void* box = nullptr;
  WaitFor([&] { return (box = probe::OtherDialogOf(dialog)) != nullptr; });
  return box;
}

bool Shows(const probe::Modal& box, const std::string& text) {
  return std::find(box.texts.begin(), box.texts.end(), text) != box.texts.end();
}

}  // namespace

TEST(Win32Dialog, EraseKeepsTheLoopServingAndEscapeStopsIt) {
  int argc = 0;
  std::string error;
  const std::unique_ptr<ui::IWindowSystem> system = ui::OpenWin32WindowSystem(argc, nullptr, &error);
  ASSERT_NE(system, nullptr) << error;
  sim::Bench bench;
  bench.AddBoard(SimBoard("Dravin 5231 Capture", "5231"));
  bench.GetLog().SetRecording(false);
  const std::vector<std::uint8_t> before = bench.GetBoard(0).BoardEeprom();
  HoldingPause pause(bench.Pause());
  MemoryFileSystem files;
  CWinApp app(PlatformServices{&system->Toolkit(), &bench.Com(), &files, &pause, nullptr, {}, [&bench] {
                                 return std::chrono::steady_clock::time_point(
                                     std::chrono::milliseconds(bench.VirtualMilliseconds()));
                               }});
  app.SetAppName("quillon");
  CQuillonDlg dlg("", nullptr, app);

  std::string progress, status;
  probe::Modal question, stopped;
  bool served = false, eraseOff = false, focusTakesKeys = false, focusBack = false;
  std::thread user([&] {
    void* window = nullptr;
    WaitFor([&] { return (window = probe::WindowTitled("Corvel & Dravin Quillon")) != nullptr; });
    WaitFor([&] { return !probe::TextOf(window, IDC_VENDOR_ID).empty() && !dlg.IsWorkerRunning(); });
    probe::Click(window, IDC_RADIO_4MBYTE);
    // The erase's pauses, one before each chunk of 241 bytes.
    pause.HoldAt(1000);
    // Clicked, the button takes the focus, and is disabled under it.
    probe::Focus(window, IDC_ERASE);
    probe::Click(window, IDC_ERASE);
    pause.WaitUntilHolding();
    served = probe::Answers(window);
    eraseOff = !probe::Enabled(window, IDC_ERASE);
    progress = probe::TextOf(window, IDC_PROGRESS_TEXT);
    probe::SavePicture(window, "win32-progress.png");

    // Tests run side by side may take the activation, and the focus with it.
    const probe::Keyboard keyboard = probe::KeyboardOf(window);
    focusTakesKeys = keyboard.focus ? probe::Enabled(keyboard.focus) : keyboard.active != window;
    // Where no control may take it, the key would be lost and the test hang.
    probe::PressEscape(keyboard.focus && focusTakesKeys ? keyboard.focus : window);
    void* box = BoxOver(window);
    question = probe::Read(box);
    probe::SavePicture(box, "win32-stop-question.png");
    probe::Press(box, IDOK);
    WaitFor([&] { return probe::OtherDialogOf(window) == nullptr; });
    pause.Release();

    box = BoxOver(window);
    stopped = probe::Read(box);
    probe::Press(box, IDOK);
    WaitFor([&] { return !dlg.IsWorkerRunning(); });
    status = probe::TextOf(window, IDC_STATUS);
    // The focus is back on the button that started the erase.
    const probe::Keyboard after = probe::KeyboardOf(window);
    focusBack = after.active != window || after.focus == probe::ControlOf(window, IDC_ERASE);
    probe::Press(window, IDCANCEL);  // idle: ends the dialog
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  user.join();

  EXPECT_TRUE(served);
  EXPECT_TRUE(eraseOff);
  EXPECT_TRUE(focusTakesKeys);
  EXPECT_TRUE(focusBack);
  EXPECT_NE(progress.find("/4194304 bytes (5%), "), std::string::npos) << progress;
  EXPECT_NE(progress.find(" left"), std::string::npos) << progress;
  EXPECT_TRUE(Shows(question,
                    "Stop erasing? The EEPROM will be left partly written: the bytes erased so far stay "
                    "erased, the rest keeps its old content."));
  EXPECT_EQ(question.buttons.size(), 2u);
  const std::string text = "Erasing EEPROM stopped by the user after 241000 of 4194364 bytes, from 0xFFFF to 0x4AD66!";
  EXPECT_TRUE(Shows(stopped, text));
  EXPECT_EQ(status, text);
  const std::vector<std::uint8_t>& after = bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(std::count(after.begin() + 0xFFFF, after.begin() + 0xFFFF + 241000, 0xFF), 241000);
  EXPECT_TRUE(std::equal(after.begin() + 0xFFFF + 241000, after.end(), before.begin() + 0xFFFF + 241000));
}
