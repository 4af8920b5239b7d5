// SPDX-License-Identifier: MIT
// Save and program from the dialog's buttons on the worker thread, and the
// automatic mode.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/support/dialogrig.h"

namespace {

// Answers the file dialog with `path` (or with `result` and no path).
void ChooseFile(DialogRig& rig, const std::string& path, ui::FileDialogResult result = ui::FileDialogResult::Ok) {
  rig.toolkit.SetFileDialogHandler([path, result](const ui::FileDialogRequest&, std::string* chosen) {
    *chosen = path;
    return result;
  });
}

// Plays the user on a thread of its own, as the UI thread would while the
// worker waits in a message box.
void AsTheUser(const std::function<void()>& act) { std::thread(act).join(); }

}  // namespace

TEST(BackgroundOperation, SaveRunsOnTheWorkerAndStoresTheBoardEeprom) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  ChooseFile(rig, "/bench/saved.bin");
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();

  const std::vector<ui::FileDialogRecord> dialogs = rig.toolkit.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].request.open);
  EXPECT_EQ(dialogs[0].request.defaultExtension, "bin");
  EXPECT_EQ(dialogs[0].request.filter, "EEPROM image (*.bin)|*.bin|All files|*||");
  const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(rig.files.files["/bench/saved.bin"], std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + 1024));
  EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  for (int id : OperationControls()) EXPECT_TRUE(rig.Window().IsEnabled(id)) << id;
  EXPECT_TRUE(rig.Window().IsEnabled(IDOK));
  EXPECT_TRUE(rig.Window().IsEnabled(IDC_ERASE));
  EXPECT_FALSE(rig.dlg.HasEnded());
}

// Both dialogs start in the folder of the image last chosen in either, as
// the user's settings keep it for the next run; a save proposes the board's
// name, its index in the list and the day.
TEST(BackgroundOperation, FileDialogsStartWhereTheLastImageWasAndASaveProposesAName) {
  MemoryUserSettings kept;
  struct Step {
    int button;
    std::string chosen;  // empty: the dialog is cancelled
    std::string folder;  // where the dialog starts
    std::string fileName;
  };
  const std::vector<std::vector<Step>> runs = {
      {{IDC_SAVE_TO_FILE, "/images/line 3/first.bin", "", "Corvel-4146-Capture_2_2026-12-25.bin"},
       {IDC_WRITE_EEPROM, "", "/images/line 3", ""}},  // cancelled: nothing new is kept
      {{IDC_WRITE_EEPROM, "/first.bin", "/images/line 3", ""},
       {IDC_SAVE_TO_FILE, "", "/", "Corvel-4146-Capture_2_2026-12-25.bin"}},
  };
  for (const std::vector<Step>& run : runs) {
    DialogRig rig(ThreeBoards());
    rig.settings = kept;
    rig.files.files["/first.bin"] = std::vector<std::uint8_t>(16, 0x11);
    rig.Start();
    ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 2));
    for (const Step& step : run) {
      rig.toolkit.ClearRecords();
      ChooseFile(rig, step.chosen, step.chosen.empty() ? ui::FileDialogResult::Cancelled : ui::FileDialogResult::Ok);
      ASSERT_TRUE(rig.Window().Click(step.button));
      rig.dlg.JoinWorker();
      const std::vector<ui::FileDialogRecord> dialogs = rig.toolkit.FileDialogs();
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(dialogs[0].request.folder, step.folder) << step.chosen;
      EXPECT_EQ(dialogs[0].request.fileName, step.fileName) << step.chosen;
    }
    kept = rig.settings;
  }
}

TEST(BackgroundOperation, FileDialogCancelledOrFailing) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "dialog fails" : "cancelled");
    DialogRig rig(ThreeBoards());
    rig.Start();
    const std::map<int, bool> before = rig.EnabledStates();
    const std::size_t boxes = rig.toolkit.MessageBoxes().size();
    // A failed dialog's answer is the toolkit's reason.
    ChooseFile(rig, failing ? "no display" : "",
               failing ? ui::FileDialogResult::Failed : ui::FileDialogResult::Cancelled);
    const std::size_t requests = rig.bench.GetLog().RequestCount();
    ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
    rig.dlg.JoinWorker();
    EXPECT_EQ(rig.EnabledStates(), before);
    EXPECT_EQ(rig.bench.GetLog().RequestCount(), requests);
    std::vector<std::string> texts = rig.MessageTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<long>(boxes));
    EXPECT_EQ(texts, failing ? std::vector<std::string>{"Dialog box couldn't be opened\n\nno display"}
                             : std::vector<std::string>{});
  }
}

TEST(BackgroundOperation, WhileTheWorkerRunsNothingEndsTheDialogAndNothingOverlapsIt) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  // The class-0 board's question comes before any button is touched. Erase
  // stays shown as it would for a class-1 board, to see it refused.
  ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 1));
  rig.Window().Show(IDC_ERASE, true);
  rig.files.files["/config.bin"] = std::vector<std::uint8_t>(64, 0x11);
  ChooseFile(rig, "/config.bin");
  bool asked = false;
  rig.toolkit.SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
    if (text != "Start writing EEPROM config at address 0xC0!") return ui::IDOK;
    asked = true;
    // The worker waits here; the user tries everything that would end the
    // dialog or start another operation beside it.
    AsTheUser([&] {
      for (int id : OperationControls()) EXPECT_FALSE(rig.Window().IsEnabled(id)) << id;
      EXPECT_FALSE(rig.Window().Click(IDC_ERASE));
      rig.Window().PressEscape();
      rig.Window().CloseBox();
      rig.Window().PressEnter();
      EXPECT_FALSE(rig.dlg.HasEnded());
    });
    return ui::IDCANCEL;
  });
  ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
  rig.dlg.JoinWorker();
  EXPECT_TRUE(asked);
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Cancelled);
  EXPECT_FALSE(rig.dlg.HasEnded());
  EXPECT_TRUE(rig.Window().IsEnabled(IDC_ERASE));
  // Once it has finished, the dialog ends as usual.
  rig.Window().PressEscape();
  EXPECT_TRUE(rig.dlg.HasEnded());
}

TEST(BackgroundOperation, MissingFileIsReportedAndTheControlsComeBack) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  // The channel decoder chosen: afterwards its disabled settings come back too.
  ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, 1));
  ChooseFile(rig, "/none.bin");
  ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
  rig.dlg.JoinWorker();
  EXPECT_EQ(rig.MessageTexts().back(), "File can't be opened\n\n/none.bin: No such file or directory");
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Failed);
  for (int id : {IDC_VERIFY, IDC_RADIO_256BYTE, IDC_RADIO_512BYTE, IDC_RADIO_CUSTOM_SIZE})
    EXPECT_TRUE(rig.Window().IsEnabled(id)) << id;
}

// An operation that is refused before it writes a status of its own must
// not leave the last one's success in the status line.
TEST(BackgroundOperation, ARefusedOperationLeavesNoEarlierResultInTheStatusLine) {
  struct Case {
    const char* name;
    std::function<void(DialogRig&)> act;
  };
  const Case cases[] = {
      {"missing image",
       [](DialogRig& rig) {
         ChooseFile(rig, "/none.bin");
         ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
       }},
      {"empty image",
       [](DialogRig& rig) {
         rig.files.files["/empty.bin"] = {};
         ChooseFile(rig, "/empty.bin");
         ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
       }},
      {"size 0",
       [](DialogRig& rig) {
         ASSERT_TRUE(rig.Window().Click(IDC_RADIO_CUSTOM_SIZE));
         ASSERT_TRUE(rig.Window().TypeText(IDC_EDIT_CUSTOM_SIZE, "0"));
         ASSERT_TRUE(rig.Window().KillFocus(IDC_EDIT_CUSTOM_SIZE));
         ChooseFile(rig, "/bench/again.bin");
         ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRig rig(ThreeBoards());
    rig.Start();
    ChooseFile(rig, "/bench/saved.bin");
    ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
    rig.dlg.JoinWorker();
    ASSERT_EQ(rig.Window().GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
    const std::size_t boxes = rig.toolkit.MessageBoxes().size();

    c.act(rig);
    rig.dlg.JoinWorker();
    EXPECT_EQ(rig.toolkit.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Failed);
    EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Read/write status");
  }
}

// The edit for a custom size and "Override PCI config. space" stay enabled
// while a worker runs; what the user does there reaches the next operation
// only.
TEST(BackgroundOperation, SettingsChangedWhileItRunsLeaveTheOperationAlone) {
  // A class-0 board in the video category: the I2C path, 256 bytes, so
  // 1-byte sub-addresses; the override is checked.
  DialogRig rig({SimBoard("Dravin 5208 Capture", "5208", KSCATEGORY_VIDEO)});
  rig.Start();
  ASSERT_TRUE(rig.dlg.IsI2CSelected());
  ASSERT_TRUE(rig.Window().Click(IDC_RADIO_CUSTOM_SIZE));
  ASSERT_TRUE(rig.Window().TypeText(IDC_EDIT_CUSTOM_SIZE, "256"));
  ASSERT_TRUE(rig.Window().KillFocus(IDC_EDIT_CUSTOM_SIZE));
  ASSERT_EQ(rig.dlg.EepromSize(), 256);
  ASSERT_EQ(rig.Window().GetCheck(IDC_OVERRIDE_PCI), BST_CHECKED);

  // No boot script in the file: the question about 0xC0 holds the worker.
  std::vector<std::uint8_t> image(64);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(0xA0 + i);
  rig.files.files["/config.bin"] = image;
  ChooseFile(rig, "/config.bin");
  rig.toolkit.SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
    if (text == "Start writing EEPROM config at address 0xC0!") {
      AsTheUser([&] {
        EXPECT_TRUE(rig.Window().TypeText(IDC_EDIT_CUSTOM_SIZE, "1024"));
        EXPECT_TRUE(rig.Window().KillFocus(IDC_EDIT_CUSTOM_SIZE));
        EXPECT_TRUE(rig.Window().Click(IDC_OVERRIDE_PCI));
      });
    }
    return ui::IDOK;
  });
  rig.bench.GetLog().Clear();
  ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
  rig.dlg.JoinWorker();

  EXPECT_EQ(rig.dlg.EepromSize(), 1024);
  EXPECT_EQ(rig.Window().GetCheck(IDC_OVERRIDE_PCI), BST_UNCHECKED);
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  // Written whole, the first 16 bytes included, and verified over the
  // written range, every request with the width that 256 bytes give.
  const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin() + 0xC0, eeprom.begin() + 0xC0 + 64), image);
  std::size_t writes = 0, reads = 0;
  for (const sim::LogEntry& e : rig.bench.GetLog().Requests()) {
    EXPECT_EQ(e.address.size(), 1u) << "request at " << e.addressValue;
    writes += e.kind == sim::RequestKind::I2CWrite;
    reads += e.kind == sim::RequestKind::I2CRead;
  }
  EXPECT_EQ(writes, 64u);
  EXPECT_EQ(reads, 100u + 64u);  // the probe for a boot script, then the read-back
}

TEST(BackgroundOperation, AWorkerThatCannotStartIsReported) {
  DialogRig rig(ThreeBoards());
  rig.Start();
  rig.toolkit.SetThreadStartFails(true);
  ChooseFile(rig, "/saved.bin");
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  EXPECT_EQ(rig.MessageTexts().back(), "The operation couldn't be started: no worker thread is available");
  for (int id : OperationControls()) EXPECT_TRUE(rig.Window().IsEnabled(id)) << id;
  EXPECT_TRUE(rig.files.files.empty());
  rig.Window().PressEscape();
  EXPECT_TRUE(rig.dlg.HasEnded());
}

TEST(AutomaticMode, ProgramsTheCommandLineImageAndEnds) {
  std::vector<sim::BoardConfig> boards = ThreeBoards();
  const std::vector<std::uint8_t> image(boards[0].boardEeprom.begin(), boards[0].boardEeprom.begin() + 1024);
  std::vector<std::uint8_t> changed = image;
  changed[100] ^= 0xFF;  // outside the header and the START block
  DialogRig rig(boards, "/auto.bin");
  rig.files.files["/auto.bin"] = changed;

  EXPECT_EQ(rig.dlg.DoModal(), IDOK);

  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  const std::vector<std::uint8_t>& eeprom = rig.bench.GetBoard(0).BoardEeprom();
  EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + 1024), changed);
  EXPECT_EQ(rig.MessageTexts().back(), "Please reboot the system to apply the new settings!");
  // "Write" of the IDs waits for a read of what the image put there.
  for (int id : OperationControls()) EXPECT_EQ(rig.Window().IsEnabled(id), id != IDC_WRITE_IDS) << id;
}

TEST(AutomaticMode, WithoutADeviceItDoesNotStartAndTheDialogStays) {
  DialogRig rig({}, "/auto.bin");
  rig.Start();
  EXPECT_EQ(rig.MessageTexts(), std::vector<std::string>{"No Analog Capture found!"});
  EXPECT_FALSE(rig.dlg.IsWorkerRunning());
  EXPECT_FALSE(rig.dlg.HasEnded());
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);
}
