// SPDX-License-Identifier: MIT
// Stopping a running operation from the window: Escape or the close box
// asks, and the operation ends at its next request with what it leaves
// told exactly.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/dialogrig.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char kSaveQuestion[] = "Stop saving? The operation ends at the next request and no file is kept.";
constexpr char kProgramQuestion[] =
    "Stop programming? The EEPROM will be left partly written: the bytes written so far stay, the rest keeps "
    "its old content.";
constexpr char kEraseQuestion[] =
    "Stop erasing? The EEPROM will be left partly written: the bytes erased so far stay erased, the rest keeps "
    "its old content.";

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// Plays the user on a thread of its own, as the UI thread would while the
// worker runs.
void AsTheUser(const std::function<void()>& act) { std::thread(act).join(); }

struct Row {
  const char* name;
  const char* deviceId;
  int kind;  // 0 board configuration, 1 channel decoder
  int button;
  int stopAtPause;  // the user acts in this pause; its request still goes
  const char* question;
  unsigned questionType;
  std::string status;
  bool messageBox;  // the stopped text in a box as well
  // The board EEPROM afterwards, from the one before and the image.
  std::function<Bytes(const Bytes& before, const Bytes& image)> after;
};

}  // namespace

TEST(Stopping, EachOperationEndsAtTheNextRequestWithWhatItLeavesTold) {
  const Bytes image = Pattern(1024);
  const Row rows[] = {
      // 1-byte requests of the device-access path, 1 KiB.
      {"save", "4146", 0, IDC_SAVE_TO_FILE, 300, kSaveQuestion, MB_OKCANCEL | ui::MB_ICONQUESTION,
       "Saving stopped by the user after 300 of 1024 bytes: no file was kept!", false,
       [](const Bytes& before, const Bytes&) { return before; }},
      {"program", "4146", 0, IDC_WRITE_EEPROM, 300, kProgramQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION,
       "Programming the Board-EEPROM stopped by the user after 300 of 1024 bytes, from 0x0 to 0x12B!", true,
       [](const Bytes& before, const Bytes& written) {
         Bytes after = before;
         std::copy(written.begin(), written.begin() + 300, after.begin());
         return after;
       }},
      {"verification", "4146", 0, IDC_WRITE_EEPROM, 1024 + 10, kProgramQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION,
       "Verifying stopped by the user after 10 of 1024 bytes: the EEPROM holds the new data, not verified!", false,
       [](const Bytes& before, const Bytes& written) {
         Bytes after = before;
         std::copy(written.begin(), written.end(), after.begin());
         return after;
       }},
      // 241-byte chunks from 0xFFFF.
      {"erase", "5231", 0, IDC_ERASE, 2, kEraseQuestion, MB_OKCANCEL | MB_ICONEXCLAMATION,
       "Erasing EEPROM stopped by the user after 482 of 1205 bytes, from 0xFFFF to 0x101E0!", true,
       [](const Bytes& before, const Bytes&) {
         Bytes after = before;
         std::fill(after.begin() + 0xFFFF, after.begin() + 0xFFFF + 482, std::uint8_t{0xFF});
         return after;
       }},
      // 64-byte pages, after the probe of page 0; the decoder's lines restored.
      {"channel decoder save", "4146", 1, IDC_SAVE_TO_FILE, 11, kSaveQuestion, MB_OKCANCEL | ui::MB_ICONQUESTION,
       "Saving stopped by the user after 640 of 32768 bytes: no file was kept!", false,
       [](const Bytes& before, const Bytes&) { return before; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogRig rig({SimBoard("Board", row.deviceId)});
    rig.Start();
    ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, row.kind));
    rig.files.files["/image.bin"] = image;
    rig.toolkit.SetFileDialogHandler([&](const ui::FileDialogRequest& request, std::string* path) {
      *path = request.open ? "/image.bin" : "/saved.bin";
      return ui::FileDialogResult::Ok;
    });
    const Bytes before = rig.bench.GetBoard(0).BoardEeprom();
    const std::size_t boxes = rig.toolkit.MessageBoxes().size();
    rig.pause.SetHook([&](int pause) {
      if (pause == row.stopAtPause) AsTheUser([&] { rig.Window().PressEscape(); });
    });

    ASSERT_TRUE(rig.Window().Click(row.button));
    rig.dlg.JoinWorker();

    std::vector<ui::MessageBoxRecord> shown = rig.toolkit.MessageBoxes();
    shown.erase(shown.begin(), shown.begin() + static_cast<long>(boxes));
    ASSERT_EQ(shown.size(), row.messageBox ? 2u : 1u);
    EXPECT_EQ(shown[0].text, row.question);
    EXPECT_EQ(shown[0].type, row.questionType);
    if (row.messageBox) {
      EXPECT_EQ(shown[1].text, row.status);
      EXPECT_EQ(shown[1].type, MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(rig.Window().GetText(IDC_STATUS), row.status);
    EXPECT_TRUE(rig.bench.GetBoard(0).BoardEeprom() == row.after(before, image));
    // No file, not even a temporary one; the image untouched.
    EXPECT_EQ(rig.files.files.size(), 1u);
    EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Failed);
    EXPECT_FALSE(rig.dlg.HasEnded());
    for (int id : OperationControls()) {
      if (id == IDC_WRITE_IDS) continue;  // waits for an ID read after a write
      EXPECT_TRUE(rig.Window().IsEnabled(id)) << id;
    }
    EXPECT_EQ(rig.Window().GetPos(IDC_PROGRESS), 0);
  }
}

TEST(Stopping, DecliningTheQuestionLetsTheOperationFinish) {
  DialogRig rig({SimBoard("Board", "4146")});
  rig.Start();
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* path) {
    *path = "/saved.bin";
    return ui::FileDialogResult::Ok;
  });
  rig.toolkit.SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return ui::IDCANCEL; });
  rig.pause.SetHook([&](int pause) {
    if (pause == 100) AsTheUser([&] { rig.Window().CloseBox(); });
  });
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();
  EXPECT_EQ(rig.MessageTexts().back(), kSaveQuestion);
  EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Board EEPROM content successfully stored to file!");
  EXPECT_EQ(rig.files.files["/saved.bin"].size(), 1024u);
  EXPECT_FALSE(rig.dlg.HasEnded());
  // Idle again: Escape ends the dialog without a question.
  const std::size_t boxes = rig.toolkit.MessageBoxes().size();
  rig.Window().PressEscape();
  EXPECT_TRUE(rig.dlg.HasEnded());
  EXPECT_EQ(rig.toolkit.MessageBoxes().size(), boxes);
}
