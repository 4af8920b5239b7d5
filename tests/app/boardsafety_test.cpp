// SPDX-License-Identifier: MIT
// Through the dialog on the simulated bench: what reaches a board is what
// the user meant, and a refusal sends nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "board/bslimage.h"
#include "board/programrules.h"
#include "tests/support/dialogrig.h"
#include "tests/support/simrig.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::RequestKind;

// Has static storage, so the file dialog lambda in Program can use it without capturing it.
constexpr char kImage[] = "/image.bin";
constexpr std::uint32_t kChipStartBlock = 64;  // where the default class-1 board keeps it
// 192 in decimal, the form the "does not fit" message uses. In a 1024-byte EEPROM a 300-byte
// region ends at 492 and fits, while 900 bytes would end at 1092 and must be refused.
constexpr std::uint32_t kConfigRegion = 0xC0;
const std::string kReboot = "Please reboot the system to apply the new settings!";

// Resizes the simulated EEPROM to exactly `size` bytes: a shorter content is padded with 0xFF, a
// longer one is cut. The expected contents and the size in the "does not fit" message depend on
// this.
sim::BoardConfig Board(const std::string& deviceId, const GUID& category, std::size_t size = 1024) {
  sim::BoardConfig board = SimBoard("Board " + deviceId, deviceId, category);
  board.boardEeprom.resize(size, 0xFF);
  return board;
}

// A configuration-only class-1 image: its own START block, different data.
Bytes StartImage() {
  // 48 bytes, so at kChipStartBlock it covers addresses 64 to 111. The 0x5C filler makes the
  // written bytes easy to tell from what the board held. Only the five letters are copied, without
  // a terminating zero.
  Bytes image(48, 0x5C);
  std::memcpy(image.data(), "START", 5);
  return image;
}
// A configuration region for a class-0 chip: no ID entry of its own.
Bytes ConfigImage(std::size_t length) { return Bytes(length, 0x3A); }

// Builds the expected EEPROM content. It works on its own copy, so the caller's `before` stays
// intact for other comparisons. Nothing checks the range: `at` plus the length of `bytes` must not
// exceed the size of `eeprom`.
Bytes Placed(Bytes eeprom, std::uint32_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), eeprom.begin() + at);
  return eeprom;
}

// Returns the act instead of performing it, so that a table row can hold it until its rig exists.
// The image is captured by value because the argument is gone by the time the act runs.
std::function<void(DialogRig&)> Program(Bytes image) {
  return [image](DialogRig& rig) {
    rig.files.files[kImage] = image;
    rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* chosen) {
      *chosen = kImage;
      return ui::FileDialogResult::Ok;
    });
    // The click fails the act if the button is disabled. An ASSERT in here leaves only this
    // lambda: the calling test goes on with its own checks.
    ASSERT_TRUE(rig.Window().Click(IDC_WRITE_EEPROM));
    // The operation runs on the worker thread. Without the join, the EEPROM, the log and the
    // outcome would be looked at while they may still change.
    rig.dlg.JoinWorker();
  };
}
std::function<void(DialogRig&)> WithoutOverride(std::function<void(DialogRig&)> then) {
  return [then](DialogRig& rig) {
    // The click below toggles the box, so it must start out checked. Were it unchecked, the click
    // would turn the override on and the row would test the opposite of its name.
    ASSERT_EQ(rig.Window().GetCheck(IDC_OVERRIDE_PCI), BST_CHECKED);
    ASSERT_TRUE(rig.Window().Click(IDC_OVERRIDE_PCI));
    then(rig);
  };
}
// Passes both texts on as typed, invalid ones included, so that a refusal comes from the write and
// not from this helper. The click needs "Write" to be enabled, which takes an ID read that
// succeeded; these rows rely on the one made by Start.
std::function<void(DialogRig&)> WriteIds(std::string vendor, std::string board) {
  return [vendor, board](DialogRig& rig) {
    ASSERT_TRUE(rig.Window().TypeText(IDC_VENDOR_ID, vendor));
    ASSERT_TRUE(rig.Window().TypeText(IDC_BOARD_ID, board));
    ASSERT_TRUE(rig.Window().Click(IDC_WRITE_IDS));
    rig.dlg.JoinWorker();
  };
}
// Runs both acts on the same rig, in order. A fatal failure in `first` does not keep `second` from
// running.
std::function<void(DialogRig&)> Then(std::function<void(DialogRig&)> first, std::function<void(DialogRig&)> second) {
  return [first, second](DialogRig& rig) {
    first(rig);
    second(rig);
  };
}
void SelectSecondBoard(DialogRig& rig) { ASSERT_TRUE(rig.Window().SelectItem(IDC_CAPTURE_FILTER, 1)); }

std::size_t Count(const std::vector<sim::LogEntry>& requests, std::function<bool(const sim::LogEntry&)> match) {
  return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), match));
}
// A board EEPROM write shows up in the log in one of two forms, depending on the path: a
// BoardWrite request with device access, or an I2C write to device 0xA0. I2C writes to other
// device addresses don't count.
bool BoardWrite(const sim::LogEntry& e) {
  return e.kind == RequestKind::BoardWrite || (e.kind == RequestKind::I2CWrite && e.deviceAddress == 0xA0);
}

// One act and all that may be seen of it afterwards. The act gets a started rig; every count and
// message below covers the act alone, not what Start did.
struct Row {
  const char* name;
  std::vector<sim::BoardConfig> boards;
  std::function<void(DialogRig&)> act;
  std::size_t board;                         // whose EEPROM is looked at
  std::function<Bytes(const Bytes&)> after;  // its content after, from before; null: unchanged
  std::vector<std::string> messages;         // the boxes the act shows
  // Written as a sum of the passes. The class-0 row over I2C gives 100 + 48 + 48 = 196: the probe
  // for a boot script, one write per byte and the read-back of the same range. With device access
  // each pass costs one request more, so 300 bytes make 1 + 100 + 1 + 300 + 1 + 300 = 703.
  std::size_t requests;                      // all requests the act sends
  std::size_t writes;                        // of those, board EEPROM writes
  Outcome outcome;
  std::optional<std::string> status;  // the status line afterwards; unset: not looked at
};

TEST(BoardSafety, WhatReachesTheBoardThroughTheDialog) {
  const std::string q = "quillon";
  // The last argument is the box type: 17 is the error icon (16) plus OK and Cancel (1), and 48 is
  // the exclamation icon. This test sets no message box handler, so the rows that go on past the
  // question rely on the toolkit's default answer.
  const std::string question = Box("Start writing EEPROM config at address 0xC0!", q, 17);
  const std::string unknownStart =
      Box("The position of the chip's START block is not known: read the IDs first, flashing canceled!", "Error", 16);
  const std::string noHeaderStart = Box(kStartBlockNoHeaderText, "Error", 16);
  sim::BoardConfig noHeader = Board("5231", CLSID_DeviceControlCategory);
  noHeader.boardEeprom[1] = 0x00;  // the ID read answers "Invalid Boot BSL data"
  const Row rows[] = {
      {"class-1 START image at the chip's START block, I2C without the override",
       {Board("5231", KSCATEGORY_VIDEO)},
       WithoutOverride(Program(StartImage())),
       0,
       [](const Bytes& e) { return Placed(e, kChipStartBlock, StartImage()); },
       {Box(kReboot, q, 48)},
       48 + 48,
       48,
       Outcome::Succeeded,
       "Board-EEPROM content successfully written to EEPROM!"},
      {"class-1 START image at the chip's START block, I2C with the override",
       {Board("5231", KSCATEGORY_VIDEO)},
       Program(StartImage()),
       0,
       [](const Bytes& e) { return Placed(e, kChipStartBlock, StartImage()); },
       {Box(kReboot, q, 48)},
       48 + 48,
       48,
       Outcome::Succeeded,
       std::nullopt},
      {"class-0 region at 0xC0, I2C without the override",
       {Board("5208", KSCATEGORY_VIDEO)},
       WithoutOverride(Program(ConfigImage(48))),
       0,
       [](const Bytes& e) { return Placed(e, kConfigRegion, ConfigImage(48)); },
       {question, Box(kReboot, q, 48)},
       100 + 48 + 48,
       48,
       Outcome::Succeeded,
       std::nullopt},
      {"class-0 region at 0xC0, device access",
       {Board("5208", CLSID_DeviceControlCategory)},
       Program(ConfigImage(300)),
       0,
       [](const Bytes& e) { return Placed(e, kConfigRegion, ConfigImage(300)); },
       {question, Box(kReboot, q, 48)},
       1 + 100 + 1 + 300 + 1 + 300,
       300,
       Outcome::Succeeded,
       std::nullopt},
      {"class-0 region that does not fit at 0xC0: refused before the question",
       {Board("5208", CLSID_DeviceControlCategory)},
       Program(ConfigImage(900)),
       0,
       nullptr,
       {Box("The image (900 bytes) does not fit into the 1024-byte EEPROM at address 192!\nDownload canceled!", q, 16)},
       1 + 100,
       0,
       Outcome::Failed,
       std::nullopt},
      {"empty image on the device-access path",
       {Board("5208", CLSID_DeviceControlCategory)},
       Program({}),
       0,
       nullptr,
       {Box("Nothing to write: the image file is empty!\nDownload canceled!", q, 16)},
       0,
       0,
       Outcome::Failed,
       std::nullopt},
      // The advice fits the read's own failure, not "read the IDs first".
      {"START image while the ID read found no header",
       {noHeader},
       Program(StartImage()),
       0,
       nullptr,
       {noHeaderStart},
       0,
       0,
       Outcome::Failed,
       std::nullopt},
      {"START image after another board was selected",
       {Board("5231", CLSID_DeviceControlCategory), Board("5231", CLSID_DeviceControlCategory)},
       // The selection's firmware-version request only.
       Then(SelectSecondBoard, Program(StartImage())),
       1,
       nullptr,
       {unknownStart},
       1,
       0,
       Outcome::Failed,
       std::nullopt},
      {"class-0 IDs at 0x1C, I2C without the override",
       {Board("5208", KSCATEGORY_VIDEO)},
       WithoutOverride(WriteIds("ABCD", "1234")),
       0,
       [](const Bytes& e) {
         // Each ID is stored low byte first: vendor ABCD becomes CD AB and board 1234 becomes 34
         // 12. That makes the four single-byte writes counted below, with no read-back.
         return Placed(e, 0x1C, {0xCD, 0xAB, 0x34, 0x12});
       },
       {},
       4,
       4,
       Outcome::Succeeded,
       std::nullopt},
      {"class-2 IDs at 0, I2C without the override",
       {Board("4146", KSCATEGORY_VIDEO)},
       WithoutOverride(WriteIds("ABCD", "1234")),
       0,
       nullptr,
       {Box("The device ID lies in the protected PCI configuration space: check \"Override PCI config. space\" "
            "to update it!",
            q, 16)},
       0,
       0,
       Outcome::Failed,
       std::nullopt},
      {"vendor ID that is not hexadecimal",
       {Board("4146", CLSID_DeviceControlCategory)},
       WriteIds("XYZ", "1234"),
       0,
       nullptr,
       {Box("The Vendor ID \"XYZ\" is not valid: type 1 to 4 hexadecimal digits!", q, 16)},
       0,
       0,
       Outcome::Failed,
       std::nullopt},
      {"board ID of five digits",
       {Board("4146", CLSID_DeviceControlCategory)},
       WriteIds("ABCD", "12345"),
       0,
       nullptr,
       {Box("The Board ID \"12345\" is not valid: type 1 to 4 hexadecimal digits!", q, 16)},
       0,
       0,
       Outcome::Failed,
       std::nullopt},
      {"erase on a 5227",
       {Board("5227", CLSID_DeviceControlCategory, 128 * 1024)},
       [](DialogRig& rig) {
         // The button has to accept the click, so the refusal is the operation's own. It must come
         // before the first request: a partial erase would show in the counts and in the EEPROM.
         ASSERT_TRUE(rig.Window().Click(IDC_ERASE));
         rig.dlg.JoinWorker();
       },
       0,
       nullptr,
       {Box("Erasing EEPROM failed! The erase writes from address 65535 upward, and this board's addresses end at "
            "0xFFFF!",
            q, 48)},
       0,
       0,
       Outcome::Failed,
       "Erasing EEPROM failed!"},
  };
  // Each row gets a rig of its own, so no EEPROM content, setting or ID read carries over from one
  // row to the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DialogRig rig(row.boards);
    rig.Start();
    // Start can show boxes of its own, as with the board whose header is broken. Remembering their
    // number keeps them out of the comparison with the row's messages.
    const std::size_t boxesBefore = rig.toolkit.MessageBoxes().size();
    // A copy, taken before the act, since the act may change the board's EEPROM.
    const Bytes before = rig.bench.GetBoard(row.board).BoardEeprom();
    // Has to come after Start, whose requests would otherwise be counted as the act's.
    rig.bench.GetLog().Clear();

    row.act(rig);

    std::vector<std::string> boxes;
    const std::vector<ui::MessageBoxRecord> records = rig.toolkit.MessageBoxes();
    for (std::size_t i = boxesBefore; i < records.size(); ++i)
      boxes.push_back(Box(records[i].text, records[i].caption, records[i].type));
    EXPECT_EQ(boxes, row.messages);
    const std::vector<sim::LogEntry> requests = rig.bench.GetLog().Requests();
    EXPECT_EQ(requests.size(), row.requests);
    EXPECT_EQ(Count(requests, BoardWrite), row.writes);
    // Compares the whole EEPROM, so a stray byte outside the intended range fails as well. The
    // plain == inside EXPECT_TRUE keeps a failure from printing both contents.
    EXPECT_TRUE(rig.bench.GetBoard(row.board).BoardEeprom() == (row.after ? row.after(before) : before));
    EXPECT_EQ(rig.dlg.LastOutcome(), row.outcome);
    if (row.status) {
      EXPECT_EQ(rig.Window().GetText(IDC_STATUS), *row.status);
    }
  }
}

// The Device ID group shows and writes only what was read from the board
// now selected.
TEST(BoardSafety, IdsBelongToTheCurrentBoard) {
  sim::BoardConfig second = Board("5208", CLSID_DeviceControlCategory);
  std::fill(second.boardEeprom.begin(), second.boardEeprom.end(), 0xFF);  // no ID entry
  DialogRig rig({Board("5208", CLSID_DeviceControlCategory), second});
  rig.Start();
  ui::HeadlessWindow& w = rig.Window();
  ASSERT_EQ(w.GetText(IDC_VENDOR_ID), "3E7C");
  ASSERT_TRUE(w.IsEnabled(IDC_WRITE_IDS));

  ASSERT_TRUE(w.SelectItem(IDC_CAPTURE_FILTER, 1));
  EXPECT_EQ(w.GetText(IDC_VENDOR_ID), "");
  EXPECT_EQ(w.GetText(IDC_BOARD_ID), "");
  EXPECT_FALSE(w.IsEnabled(IDC_WRITE_IDS));
  rig.bench.GetLog().Clear();
  // A disabled button refuses the click. The log was cleared just before, so a write that got
  // through all the same would show in the count further down.
  EXPECT_FALSE(w.Click(IDC_WRITE_IDS));

  // A read that locates nothing keeps "Write" off, also after an operation
  // enables the controls again; the first board's offset is gone with it.
  ASSERT_TRUE(w.Click(IDC_READ_IDS));
  rig.dlg.JoinWorker();
  EXPECT_FALSE(w.IsEnabled(IDC_WRITE_IDS));
  rig.dlg.EnableControls(TRUE);
  EXPECT_FALSE(w.IsEnabled(IDC_WRITE_IDS));
  EXPECT_EQ(rig.dlg.Ids().idRecordOffset, 0);
  // Counts board writes and not all requests, because the ID read above rightly sends some.
  EXPECT_EQ(Count(rig.bench.GetLog().Requests(), BoardWrite), 0u);

  ASSERT_TRUE(w.SelectItem(IDC_CAPTURE_FILTER, 0));
  // Going back to the first board does not bring its earlier IDs back: "Write" stays off until
  // that board has been read again.
  EXPECT_FALSE(w.IsEnabled(IDC_WRITE_IDS));
  ASSERT_TRUE(w.Click(IDC_READ_IDS));
  rig.dlg.JoinWorker();
  EXPECT_EQ(w.GetText(IDC_VENDOR_ID), "3E7C");
  EXPECT_TRUE(w.IsEnabled(IDC_WRITE_IDS));
}

// After a whole class-1 image the chip's START block is where that image
// put it; a configuration-only image must not go to where it used to be.
TEST(BoardSafety, AWrittenImageOutdatesTheIdRead) {
  // A whole image carries its START block at 100, away from the 64 where the board had it. A
  // dialog that still held 64 would put the next configuration-only image into the middle of this
  // one's data.
  Bytes whole(256, 0x11);
  std::memcpy(&whole[100], "START", 5);
  struct Case {
    const char* name;
    Bytes first;
    Outcome firstOutcome;
    int startOffset;  // what the dialog then holds
    bool writeIds;    // "Write" of the Device ID group
  };
  const Case cases[] = {
      {"whole image with its START block at 100", whole, Outcome::Succeeded, kStartBlockUnknown, false},
      {"refused image: nothing written", Bytes(64, 0x22), Outcome::Failed, static_cast<int>(kChipStartBlock), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRig rig({Board("5231", CLSID_DeviceControlCategory)});
    rig.Start();
    // Start has already read the IDs, so both cases begin with a known position; otherwise an
    // unknown one afterwards would prove nothing.
    ASSERT_EQ(rig.dlg.Ids().startOffset, static_cast<int>(kChipStartBlock));
    Program(c.first)(rig);
    ASSERT_EQ(rig.dlg.LastOutcome(), c.firstOutcome);
    EXPECT_EQ(rig.dlg.Ids().startOffset, c.startOffset);
    EXPECT_EQ(rig.Window().IsEnabled(IDC_WRITE_IDS), c.writeIds);
    // The shown ID goes together with "Write": both are cleared once the read is outdated, and
    // both stay after a refused image.
    EXPECT_EQ(rig.Window().GetText(IDC_VENDOR_ID).empty(), !c.writeIds);

    // Taken after the first image, so that the second one is judged against what the first left on
    // the board.
    const Bytes before = rig.bench.GetBoard(0).BoardEeprom();
    Program(StartImage())(rig);
    const Bytes after = rig.bench.GetBoard(0).BoardEeprom();
    // With the position unknown the second image must be refused and change nothing. After the
    // refused first image the position is still 64, so the same image lands at addresses 64 to
    // 111.
    if (c.startOffset == kStartBlockUnknown) {
      EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Failed);
      EXPECT_TRUE(after == before);
    } else {
      EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
      EXPECT_TRUE(after == Placed(before, kChipStartBlock, StartImage()));
    }
  }
}

// A silent probe, then a failed restore before the mode-0 preparation: the
// decoder still ends with the registers it had before the save.
TEST(BoardSafety, DecoderRegistersSurviveAFailedRestore) {
  sim::BoardConfig board = Board("5231", CLSID_DeviceControlCategory);
  board.faults.dspNeedsMode0 = true;
  DialogRig rig({board});
  rig.Start();
  // A copy of the registers from before the save, to compare with once the worker has finished.
  const sim::BoardConfig before = rig.bench.GetBoard(0).Config();
  ASSERT_TRUE(rig.Window().SelectItem(IDC_EEPROM_KIND, 1));
  // The number depends on the order of these requests: a request added to or dropped from the
  // preparation would move the fault to another step.
  rig.bench.FailRequestNumber(5);  // register read, two writes, probe, then the restore's first write
  rig.toolkit.SetFileDialogHandler([](const ui::FileDialogRequest&, std::string* chosen) {
    *chosen = "/dsp.bin";
    return ui::FileDialogResult::Ok;
  });
  ASSERT_TRUE(rig.Window().Click(IDC_SAVE_TO_FILE));
  rig.dlg.JoinWorker();

  // The failed restore does not fail the save, since the decoder is still read after the mode-0
  // preparation. The file must then hold the decoder's full EEPROM content.
  EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Succeeded);
  EXPECT_EQ(rig.bench.GetBoard(0).Config().chdecGpio, before.chdecGpio);
  EXPECT_EQ(rig.bench.GetBoard(0).Config().chdecControl, 0);
  EXPECT_EQ(rig.files.files["/dsp.bin"], rig.bench.GetBoard(0).DspEeprom());
}

}  // namespace
