// SPDX-License-Identifier: MIT
// The front end's settings and reports, run in this process on a simulated
// bench with a virtual clock.
#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "batchrig.h"
#include "platform/bytes.h"
#include "platform/os/resulttext.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)); }

// A class-1 board whose image keeps its START block at `start` (the
// default keeps it at 0x40).
sim::BoardConfig Class1BoardWithStartAt(const std::string& name, std::uint32_t start) {
  sim::BoardConfig board = SimBoard(name, "5231");
  Bytes& image = board.boardEeprom;
  const std::uint32_t before = bytes::GetU32le(image.data() + 8);
  const Bytes block(image.begin() + before, image.begin() + before + 64);
  std::fill(image.begin() + before, image.begin() + before + 64, 0xFF);
  std::copy(block.begin(), block.end(), image.begin() + start);
  bytes::PutU32le(image.data() + 8, start);
  std::uint32_t checksum = 0;
  for (std::size_t offset = 8; offset <= 32; offset += 4) checksum += bytes::GetU32le(image.data() + offset);
  bytes::PutU32le(image.data() + 36, checksum);
  return board;
}

}  // namespace

// The bench's boards say they are simulated on every line.
TEST(BatchFrontEnd, ListShowsEveryDeviceWithItsIdClassAndFirmware) {
  std::vector<sim::BoardConfig> boards = DefaultBoards();
  boards.push_back(SimBoard("Unknown Capture", "9999"));
  BatchRig rig(boards);
  EXPECT_EQ(rig.Run({"--list"}), kBatchSucceeded);
  EXPECT_EQ(rig.OutLines(), (std::vector<std::string>{
                                "0: Dravin Capture 5231, device 5231, chip class 1, firmware 2.5, simulated",
                                "1: Dravin Capture 5208, device 5208, chip class 0, firmware -, simulated",
                                "2: Corvel Capture 4146, device 4146, chip class 2, firmware -, simulated",
                                "3: Unknown Capture, device 9999, chip class unknown, firmware -, simulated",
                            }));
  EXPECT_EQ(rig.err.str(), "");
}

TEST(BatchFrontEnd, NoDeviceFailsWithTheDialogsMessage) {
  BatchRig rig({});
  for (const char* operation : {"--list", "--read-ids", "--save=/x.bin"}) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(rig.Run({operation}), kBatchFailed);
    EXPECT_EQ(rig.ErrLines(), std::vector<std::string>{"quillon: No Analog Capture found!"});
  }
}

TEST(BatchFrontEnd, SizeAndKindReachTheSave) {
  struct Case {
    std::vector<std::string> settings;
    std::size_t saved;
  };
  const Case cases[] = {
      {{}, 1024},
      {{"--size=256"}, 256},
      {{"--size=512"}, 512},
      {{"--size=1k"}, 1024},
      {{"--size=300"}, 300},  // the custom radio, the typed size and the loss of focus
      {{"--size=000300"}, 300},
      // The kind disables the 512 radio: the size must be set first.
      {{"--size=512", "--eeprom=chdec"}, 32768},
      {{"--eeprom=chdec", "--eeprom=board", "--size=256"}, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.settings));
    BatchRig rig(DefaultBoards());
    std::vector<std::string> args = c.settings;
    args.push_back("--save=/saved.bin");
    EXPECT_EQ(rig.Run(args), kBatchSucceeded) << rig.err.str();
    ASSERT_EQ(rig.files.files["/saved.bin"].size(), c.saved);
    const Bytes& source = c.saved == 32768 ? rig.bench.GetBoard(0).DspEeprom() : rig.bench.GetBoard(0).BoardEeprom();
    EXPECT_EQ(rig.files.files["/saved.bin"], Head(source, c.saved));
  }
}

TEST(BatchFrontEnd, SelectedDeviceIsReadAgainSoItsOwnStartBlockIsUsed) {
  // Two class-1 boards whose START blocks lie apart: an image of the START
  // block alone goes to the selected board's position.
  BatchRig rig({SimBoard("Dravin A", "5231"), Class1BoardWithStartAt("Dravin B", 0xA0)});
  const Bytes before = Head(rig.bench.GetBoard(1).BoardEeprom(), 1024);
  Bytes block(before.begin() + 0xA0, before.begin() + 0xA0 + 45);
  for (std::size_t i = 13; i < 45; ++i) block[i] = 0x5C;
  block[12] = static_cast<std::uint8_t>(std::accumulate(block.begin() + 13, block.end(), 0u));
  rig.files.files["/start.bin"] = block;

  EXPECT_EQ(rig.Run({"--device=1", "--program=/start.bin"}), kBatchSucceeded) << rig.err.str();

  Bytes expected = before;
  std::copy(block.begin(), block.end(), expected.begin() + 0xA0);
  EXPECT_EQ(Head(rig.bench.GetBoard(1).BoardEeprom(), 1024), expected);
  EXPECT_EQ(Head(rig.bench.GetBoard(0).BoardEeprom(), 1024), Head(SimBoard("", "5231").boardEeprom, 1024));
}

TEST(BatchFrontEnd, TheQuestionIsRefusedUnlessYesAnswersIt) {
  const Bytes config(16, 0x11);  // no boot script: a configuration region only
  struct Case {
    bool yes;
    int status;
    std::vector<std::string> err;
  };
  const Case cases[] = {
      {false,
       kBatchRefused,
       {"quillon: Start writing EEPROM config at address 0xC0!", "quillon: answered Cancel (--yes answers OK)"}},
      {true,
       kBatchSucceeded,
       {"quillon: Start writing EEPROM config at address 0xC0!",
        "quillon: Please reboot the system to apply the new settings!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes ? "--yes" : "refused");
    BatchRig rig(DefaultBoards());
    rig.files.files["/config.bin"] = config;
    std::vector<std::string> args = {"--device=1", "--size=256", "--program=/config.bin"};
    if (c.yes) args.push_back("--yes");
    const Bytes before = rig.bench.GetBoard(1).BoardEeprom();
    EXPECT_EQ(rig.Run(args), c.status);
    EXPECT_EQ(rig.ErrLines(), c.err);
    Bytes expected = before;
    if (c.yes) std::copy(config.begin(), config.end(), expected.begin() + 0xC0);
    EXPECT_EQ(rig.bench.GetBoard(1).BoardEeprom(), expected);
  }
}

TEST(BatchFrontEnd, AVerificationFailureSaysWhereAndHowMuch) {
  struct Case {
    const char* verify;
    int status;
    std::vector<std::string> err;
  };
  const Case cases[] = {
      {"--verify",
       kBatchFailed,
       {"quillon: Verifying failed! First difference at 0x000200, expected 0x99, found 0xFF; 2 bytes differ."}},
      {"--no-verify", kBatchSucceeded, {"quillon: Please reboot the system to apply the new settings!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verify);
    std::vector<sim::BoardConfig> boards = DefaultBoards();
    boards[0].faults.lieAboutWrites = true;  // writes answer success and store nothing
    BatchRig rig(boards);
    Bytes image = Head(boards[0].boardEeprom, 1024);
    image[0x200] = 0x99;
    image[0x300] = 0x98;
    rig.files.files["/image.bin"] = image;
    EXPECT_EQ(rig.Run({c.verify, "--program=/image.bin"}), c.status);
    EXPECT_EQ(rig.ErrLines(), c.err);
  }
}

TEST(BatchFrontEnd, BackupComesFirstAndAFailedOneLeavesTheBoardAlone) {
  std::vector<sim::BoardConfig> boards = DefaultBoards();
  // Where the erase begins, something for it to erase.
  std::fill(boards[0].boardEeprom.begin() + 65535, boards[0].boardEeprom.begin() + 65535 + 1024, 0x00);
  for (const char* operation : {"--program=/image.bin", "--erase"}) {
    for (bool backupFails : {true, false}) {
      SCOPED_TRACE(std::string(operation) + (backupFails ? ", backup fails" : ", backup saved"));
      BatchRig rig(boards);
      const Bytes before = rig.bench.GetBoard(0).BoardEeprom();
      Bytes image = Head(before, 1024);
      image[100] ^= 0xFF;
      rig.files.files["/image.bin"] = image;
      rig.files.failCreate = backupFails;
      const int status = rig.Run({operation, "--backup=/backup.bin"});
      if (backupFails) {
        EXPECT_EQ(status, kBatchFailed);
        EXPECT_EQ(rig.ErrLines().back(), "quillon: the backup to /backup.bin failed; the board was not touched");
        EXPECT_EQ(rig.Requests(sim::RequestKind::BoardWrite) + rig.Requests(sim::RequestKind::I2CWrite), 0u);
        EXPECT_EQ(rig.bench.GetBoard(0).BoardEeprom(), before);
      } else {
        EXPECT_EQ(status, kBatchSucceeded) << rig.err.str();
        EXPECT_EQ(rig.files.files["/backup.bin"], Head(before, 1024));
        EXPECT_NE(rig.bench.GetBoard(0).BoardEeprom(), before);
      }
    }
  }
}

TEST(BatchFrontEnd, BoardIdsAreReadAndWrittenThroughTheDialog) {
  BatchRig rig(DefaultBoards());
  EXPECT_EQ(rig.Run({"--read-ids"}), kBatchSucceeded);
  EXPECT_EQ(rig.OutLines(), std::vector<std::string>{"Vendor ID 5A4E, Board ID D331"});

  EXPECT_EQ(rig.Run({"--device=2", "--write-ids=abcd:1234"}), kBatchSucceeded) << rig.err.str();
  EXPECT_EQ(rig.Run({"--device=2", "--read-ids"}), kBatchSucceeded);
  EXPECT_EQ(rig.OutLines(), std::vector<std::string>{"Vendor ID ABCD, Board ID 1234"});
}

// A failure's line says why after its text. (A file's own fault is a line of
// its own, from the file layer's hook.)
TEST(BatchFrontEnd, AFailureSaysWhyOnItsLine) {
  // The last request of an ID read of the class-1 board is a chunk of its
  // START block, read by the register access.
  std::size_t idReadRequests = 0;
  {
    BatchRig clean(DefaultBoards());
    ASSERT_EQ(clean.Run({"--read-ids"}), kBatchSucceeded);
    idReadRequests = clean.bench.GetLog().Requests().size();
  }
  const auto shrinks = [](BatchRig& rig) {
    rig.files.files["/image.bin"] = Bytes(500, 0x44);
    rig.files.extraLength = 10;
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(BatchRig&)> fault;
    std::string line;
  };
  const Case cases[] = {
      {"ID read, START block",
       {"--read-ids"},
       [&](BatchRig& rig) { rig.bench.FailRequestNumber(idReadRequests); },
       "quillon: ReadBoardEEPROM: Access-read to Board-EEPROM failed HRESULT 0x80004005: " + SystemTextOf(E_FAIL)},
      {"image that shrank while read",
       {"--device=2", "--program=/image.bin"},
       shrinks,
       "quillon: File can't be read /image.bin: the file ended after 500 of 510 bytes"},
      {"image that shrank while inspected",
       {"--inspect=/image.bin"},
       shrinks,
       "quillon: File can't be read /image.bin: the file ended after 500 of 510 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchRig rig(DefaultBoards());
    c.fault(rig);
    rig.Run(c.args);
    const std::vector<std::string> lines = rig.ErrLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << rig.err.str();
    // The report holds the same line.
    std::vector<std::string> json = c.args;
    json.insert(json.begin(), "--json");
    BatchRig reported(DefaultBoards());
    c.fault(reported);
    reported.Run(json);
    const nlohmann::json messages = nlohmann::json::parse(reported.out.str())["messages"];
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.line), messages.end()) << reported.out.str();
  }
}

// The IDs came, but the read did not: no line of IDs stands for it.
TEST(BatchFrontEnd, AnIdReadWhoseStartBlockReadFailsFails) {
  std::size_t idReadRequests = 0;
  {
    BatchRig clean(DefaultBoards());
    ASSERT_EQ(clean.Run({"--read-ids"}), kBatchSucceeded);
    idReadRequests = clean.bench.GetLog().Requests().size();
  }
  BatchRig rig(DefaultBoards());
  rig.bench.FailRequestNumber(idReadRequests);
  EXPECT_EQ(rig.Run({"--read-ids"}), kBatchFailed);
  EXPECT_EQ(rig.OutLines(), std::vector<std::string>{});
}

TEST(BatchFrontEnd, OperationsTheBoardCannotDoFail) {
  std::vector<sim::BoardConfig> boards = DefaultBoards();
  std::fill(boards[1].boardEeprom.begin(), boards[1].boardEeprom.end(), 0xFF);  // no boot script: IDs not located
  boards[2].faults.failKinds = {sim::RequestKind::BoardRead, sim::RequestKind::I2CRead};
  struct Case {
    std::vector<std::string> args;
    std::string lastErr;
  };
  const Case cases[] = {
      {{"--device=1", "--write-ids=1111:2222"},
       "quillon: \"Write\" is disabled: the IDs of this board could not be located"},
      {{"--device=1", "--erase"},
       "quillon: --erase: this board has no erase; only chip class 1 boards (5227, 5231) have one"},
      {{"--device=2", "--read-ids"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    BatchRig rig(boards);
    const std::size_t writes = rig.Requests(sim::RequestKind::BoardWrite);
    EXPECT_EQ(rig.Run(c.args), kBatchFailed);
    ASSERT_FALSE(rig.ErrLines().empty());
    if (!c.lastErr.empty()) {
      EXPECT_EQ(rig.ErrLines().back(), c.lastErr);
    }
    EXPECT_EQ(rig.OutLines(), std::vector<std::string>{});
    EXPECT_EQ(rig.Requests(sim::RequestKind::BoardWrite), writes);
  }
}

// The 5227 shows "Erase", but its 2-byte addresses end below the erase.
TEST(BatchFrontEnd, EraseOnA5227IsRefusedUntouched) {
  sim::BoardConfig board = SimBoard("Dravin 5227", "5227");
  board.boardEeprom.resize(128 * 1024, 0x5A);
  BatchRig rig({board});
  const std::vector<std::uint8_t> before = rig.bench.GetBoard(0).BoardEeprom();
  const std::size_t writes = rig.Requests(sim::RequestKind::BoardWrite);
  EXPECT_EQ(rig.Run({"--erase"}), kBatchFailed);
  ASSERT_FALSE(rig.ErrLines().empty());
  EXPECT_EQ(rig.ErrLines().back(),
            "quillon: Erasing EEPROM failed! The erase writes from address 65535 upward, and this board's "
            "addresses end at 0xFFFF!");
  EXPECT_EQ(rig.OutLines(), std::vector<std::string>{"Erasing EEPROM failed!"});
  EXPECT_EQ(rig.Requests(sim::RequestKind::BoardWrite), writes);
  EXPECT_TRUE(rig.bench.GetBoard(0).BoardEeprom() == before);
}

TEST(BatchFrontEnd, SettingsTheDialogRefusesAreUsageErrors) {
  struct Case {
    std::vector<sim::BoardConfig> boards;
    std::vector<std::string> args;
    int status;
    std::string firstErr;
  };
  const Case cases[] = {
      {DefaultBoards(),
       {"--device=2", "--write-ids=XYZ0:0000"},
       kBatchUsageError,
       "quillon: The Vendor ID \"XYZ0\" is not valid: type 1 to 4 hexadecimal digits!"},
      {DefaultBoards(),
       {"--device=3", "--list"},
       kBatchUsageError,
       "quillon: --device=3: device 3 is not in the list, which holds 3 devices, indexes 0 to 2"},
      {{SimBoard("Only", "4146")},
       {"--device=1", "--list"},
       kBatchUsageError,
       "quillon: --device=1: device 1 is not in the list, which holds 1 device, index 0"},
      {DefaultBoards(),
       {"--no-override-pci", "--list"},
       kBatchUsageError,
       "quillon: --no-override-pci: \"Override PCI config. space\" stays set for boards of the device-control "
       "category; the dialog does not let it be changed"},
      // Found in the video category, the box may be changed.
      {{SimBoard("Video", "4146", KSCATEGORY_VIDEO)}, {"--no-override-pci", "--list"}, kBatchSucceeded, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    BatchRig rig(c.boards);
    EXPECT_EQ(rig.Run(c.args), c.status);
    const std::vector<std::string> lines = rig.ErrLines();
    if (c.firstErr.empty()) {
      EXPECT_TRUE(lines.empty()) << rig.err.str();
    } else {
      ASSERT_GT(lines.size(), 1u);
      EXPECT_EQ(lines[0], c.firstErr);
      EXPECT_EQ(lines[1].rfind("usage: quillon --batch", 0), 0u) << lines[1];
    }
  }
}

// Each operation sends what it needs and no more: the IDs are read only for
// an operation that uses them, and only from the board it works on. What
// the other boards get is the firmware read of selecting the first one.
TEST(BatchFrontEnd, EachOperationSendsOnlyWhatItNeeds) {
  struct Case {
    std::vector<std::string> args;
    int board;             // the board the operation works on; -1 none
    std::uint64_t pauses;  // of 10 ms each
    int status = kBatchSucceeded;
  };
  const Case cases[] = {
      {{"--list"}, -1, 0},                         // the firmware read alone
      {{"--save=/s.bin"}, 0, 5},                   // 241-byte chunks
      {{"--device=1", "--save=/s.bin"}, 1, 1024},  // one byte each
      {{"--device=1", "--size=256", "--save=/s.bin"}, 1, 256},
      {{"--device=2", "--save=/s.bin"}, 2, 1024},
      {{"--eeprom=chdec", "--save=/s.bin"}, 0, 1 + 512},  // the probe, 64-byte pages
      {{"--read-ids"}, 0, 2 + 4},                         // the head, then the START block
      {{"--device=1", "--read-ids"}, 1, 256},
      {{"--device=1", "--write-ids=abcd:1234"}, 1, 256 + 4},
      {{"--device=1", "--program=/img1k.bin", "--no-verify"}, 1, 1024},
      {{"--device=1", "--program=/img1k.bin", "--verify"}, 1, 2 * 1024},
      {{"--device=2", "--size=256", "--program=/img256.bin"}, 2, 2 * 256},
      // No boot script in the file: the chip's first 100 bytes show one, and
      // the image goes to 0xC0; only what was written is read back.
      {{"--device=1", "--program=/config.bin", "--verify"}, 1, 100 + 2 * 256},
      // A class-1 image may go to the START block the ID read finds.
      {{"--program=/img5231.bin"}, 0, 2 + 4 + 5 + 5},
      // From 65535 upward in 241-byte chunks, until the chunk at 4194106
      // would pass the 4 MiB limit.
      {{"--size=4M", "--erase"}, 0, (4194106 - 65535) / 241, kBatchFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    BatchRig rig(DefaultBoards());
    rig.files.files["/img1k.bin"] = Head(rig.bench.GetBoard(1).BoardEeprom(), 1024);
    rig.files.files["/img256.bin"] = Head(rig.bench.GetBoard(2).BoardEeprom(), 256);
    rig.files.files["/img256.bin"][0x40] ^= 0xFF;
    rig.files.files["/img5231.bin"] = Head(rig.bench.GetBoard(0).BoardEeprom(), 1024);
    rig.files.files["/config.bin"] = Bytes(256, 0x44);
    std::vector<std::string> args = c.args;
    args.push_back("--yes");
    EXPECT_EQ(rig.Run(args), c.status) << rig.err.str();
    EXPECT_EQ(rig.bench.VirtualMilliseconds(), 10 * c.pauses);
    for (const sim::LogEntry& request : rig.bench.GetLog().Requests()) {
      if (request.board == c.board) continue;
      EXPECT_EQ(request.board, 0);
      EXPECT_EQ(request.kind, sim::RequestKind::FirmwareVersion);
    }
  }
}
