// SPDX-License-Identifier: MIT
// Whole operations of the batch front end on the i2c-dev backend, against
// models of the chips as they sit on a board's bus: the board EEPROM at
// 0x50, the channel decoder at 0x08 and the DSP EEPROM at 0x51 behind the
// decoder's GPIO gate. Everything runs on one virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "driver/requests.h"
#include "main/dialogs.h"
#include "platform/sim/bench.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"
#include "tests/support/memoryfiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Chip = EepromModel::Chip;

constexpr Chip kChips[] = {EepromModel::k24C02, EepromModel::k24C16, EepromModel::k24C32, EepromModel::k24C256};

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
  return b;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ModelBoard : public I2cDevBoard {
 public:
  // A Corvel board (chip class 2) unless another PCI device ID is given.
  explicit ModelBoard(const Chip& chip, const std::string& deviceId = "0x4146")
      : I2cDevBoard(deviceId),
        eeprom(std::make_shared<EepromModel>(chip, 0x50, *clock)),
        dsp(std::make_shared<EepromModel>(EepromModel::k24C256, 0x51, *clock)) {
    ChannelDecoderModel* gate = chdec.get();
    wires->devices = {eeprom, chdec, std::make_shared<GatedDevice>(dsp, [gate] { return gate->DspSwitchedIn(); })};
  }

  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    errors.str("");
    CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::time_point(); });
    CBatchFrontEnd frontEnd("quillon", console);
    if (const std::optional<int> status = frontEnd.Parse(args)) return *status;
    return frontEnd.Run(BatchDialogs(*runtime, *clock), files);
  }

  // What the run said, for a failing assertion.
  std::string Said() const { return out.str() + err.str() + errors.str(); }

  std::shared_ptr<EepromModel> eeprom;
  std::shared_ptr<ChannelDecoderModel> chdec = std::make_shared<ChannelDecoderModel>();
  std::shared_ptr<EepromModel> dsp;
  MemoryFileSystem files;
  std::ostringstream out, err;
};

std::string SizeArg(const Chip& chip) { return "--size=" + std::to_string(chip.size); }

// A board's own I2C controller, and an SMBus controller as QEMU's ICH9 reports itself.
struct Adapter {
  const char* name;
  unsigned long functions;
};
constexpr Adapter kAdapters[] = {{"plain I2C", I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL}, {"SMBus only", 0x1fff8008}};

TEST(I2cDevBoards, SaveReadsEveryChipWhole) {
  for (const Adapter& adapter : kAdapters)
    for (const Chip& chip : kChips) {
      SCOPED_TRACE(std::string(chip.name) + " on " + adapter.name);
      ModelBoard board(chip);
      board.wires->functions = adapter.functions;
      board.eeprom->memory = Pattern(chip.size, 0x11);
      ASSERT_EQ(board.Run({SizeArg(chip), "--save=saved.bin"}), 0) << board.Said();
      EXPECT_EQ(board.files.files["saved.bin"], board.eeprom->memory);
      EXPECT_TRUE(board.eeprom->pageWrites.empty());
      EXPECT_EQ(board.errors.str(), "");
    }
}

// The failure this guards against: with two sub-address bytes sent to a
// chip that takes one, the second lands in memory as data.
TEST(I2cDevBoards, ProgramWithVerificationStoresEveryByteWhereItBelongs) {
  for (const Adapter& adapter : kAdapters)
    for (const Chip& chip : kChips) {
      SCOPED_TRACE(std::string(chip.name) + " on " + adapter.name);
      ModelBoard board(chip);
      board.wires->functions = adapter.functions;
      const Bytes image = Pattern(chip.size, 0x5A);
      board.files.files["image.bin"] = image;
      ASSERT_EQ(board.Run({SizeArg(chip), "--program=image.bin", "--verify", "--no-override-pci"}), 0) << board.Said();
      Bytes expected = image;
      std::fill(expected.begin(), expected.begin() + 16, 0xFF);  // the PCI configuration space stays
      EXPECT_EQ(board.eeprom->memory, expected);
      // Each write stays in its page; a plain I2C adapter writes each page whole (the first from 16 on), an
      // SMBus one in blocks of at most 32 bytes with the address bytes.
      const std::uint32_t most = adapter.functions & I2C_FUNC_I2C ? chip.pageBytes : 32 - chip.addressBytes;
      for (const EepromModel::PageWrite& write : board.eeprom->pageWrites) {
        EXPECT_LE(write.first % chip.pageBytes + write.length, chip.pageBytes) << write;
        EXPECT_LE(write.length, most) << write;
      }
      if (adapter.functions & I2C_FUNC_I2C) {
        EXPECT_EQ(board.eeprom->pageWrites.size(), (chip.size - 16 + chip.pageBytes - 1) / chip.pageBytes);
      }
      EXPECT_EQ(board.errors.str(), "");
    }
}

TEST(I2cDevBoards, IdsAreReadAndUpdatedOnEveryChip) {
  for (const Chip& chip : kChips) {
    SCOPED_TRACE(chip.name);
    ModelBoard board(chip);
    board.eeprom->memory = Pattern(chip.size, 0x20);
    const Bytes ids{0x2B, 0x1A, 0x4D, 0x3C};
    std::copy(ids.begin(), ids.end(), board.eeprom->memory.begin());
    ASSERT_EQ(board.Run({SizeArg(chip), "--read-ids"}), 0) << board.Said();
    EXPECT_TRUE(Contains(board.out.str(), "Vendor ID 1A2B, Board ID 3C4D")) << board.Said();

    const Bytes before = board.eeprom->memory;
    ASSERT_EQ(board.Run({SizeArg(chip), "--write-ids=1234:ABCD", "--override-pci"}), 0) << board.Said();
    Bytes expected = before;
    expected[0] = 0x34, expected[1] = 0x12, expected[2] = 0xCD, expected[3] = 0xAB;  // little-endian
    EXPECT_EQ(board.eeprom->memory, expected);
    ASSERT_EQ(board.Run({SizeArg(chip), "--read-ids"}), 0) << board.Said();
    EXPECT_TRUE(Contains(board.out.str(), "Vendor ID 1234, Board ID ABCD")) << board.Said();
  }
}

// A class-1 board finds its START block through the board-access set with
// wide addressing, whose 16-bit addresses a 24C02 takes one byte of.
TEST(I2cDevBoards, AClass1BoardOnA24C02ProgramsItsStartBlockWhereTheChipHasItAndUpdatesItsIds) {
  ModelBoard board(EepromModel::k24C02, "0x5231");
  const Bytes defaults = sim::Bench::DefaultBoards()[0].boardEeprom;
  // The default image's START block, moved from 64 (where the programming
  // would put it if the chip's were not found) to 0x90.
  constexpr std::size_t kDefaultStart = 64, kStart = 0x90, kBlock = 13 + 32;
  Bytes chip(defaults.begin(), defaults.begin() + 256);
  std::copy_n(defaults.begin() + kDefaultStart, kBlock, chip.begin() + kStart);
  std::fill_n(chip.begin() + kDefaultStart, kBlock, 0xFF);
  board.eeprom->memory = chip;
  Bytes block(chip.begin() + kStart, chip.begin() + kStart + kBlock);
  std::uint8_t sum = 0;
  for (std::size_t i = 13; i < kBlock; ++i) sum = static_cast<std::uint8_t>(sum + (block[i] ^= 0x5A));
  block[12] = sum;
  board.files.files["start.bin"] = block;

  ASSERT_EQ(board.Run({"--size=256", "--program=start.bin", "--verify"}), 0) << board.Said();
  Bytes expected = chip;
  std::copy(block.begin(), block.end(), expected.begin() + kStart);
  EXPECT_EQ(board.eeprom->memory, expected);
  ASSERT_EQ(board.Run({"--size=256", "--read-ids"}), 0) << board.Said();
  EXPECT_TRUE(Contains(board.out.str(), "Vendor ID 5A4E, Board ID D331")) << board.Said();

  ASSERT_EQ(board.Run({"--size=256", "--write-ids=1234:ABCD", "--override-pci"}), 0) << board.Said();
  const Bytes ids{0x34, 0x12, 0xCD, 0xAB};
  EXPECT_TRUE(std::equal(ids.begin(), ids.end(), board.eeprom->memory.begin() + 12));
  EXPECT_TRUE(std::equal(expected.begin() + 40, expected.end(), board.eeprom->memory.begin() + 40))
      << "only the header changed";
  ASSERT_EQ(board.Run({"--size=256", "--read-ids"}), 0) << board.Said();
  EXPECT_TRUE(Contains(board.out.str(), "Vendor ID 1234, Board ID ABCD")) << board.Said();
}

TEST(I2cDevBoards, AChipThatStaysBusyFailsTheWriteAndNothingFollows) {
  ModelBoard board(EepromModel::k24C32);
  board.eeprom->writeCycleUs = 30000;
  board.files.files["image.bin"] = Pattern(64, 0x01);
  EXPECT_EQ(board.Run({"--size=4096", "--program=image.bin", "--no-override-pci"}), 1);
  EXPECT_TRUE(Contains(board.err.str(), "WriteEEPROM: I2C-write to Board-EEPROM failed")) << board.Said();
  EXPECT_TRUE(Contains(board.errors.str(),
                       "i2c: /fake/i2c-3: the EEPROM at 0x50 was still busy 25 ms after a page write at byte 16"))
      << board.Said();
  // The first page went in before the chip fell silent; no other was sent.
  EXPECT_EQ(board.eeprom->pageWrites, (std::vector<EepromModel::PageWrite>{{16, 16}}));
  EXPECT_EQ(board.eeprom->memory[31], static_cast<std::uint8_t>(0x01 + 31 * 7));
  EXPECT_EQ(board.eeprom->memory[32], 0xFF);
}

// The write request of the last page returns before the chip has stored
// it; the program is done only once it has.
TEST(I2cDevBoards, TheLastPageMustBeStoredForTheProgramToSucceed) {
  for (const std::string eeprom : {"board", "chdec"}) {
    SCOPED_TRACE(eeprom);
    ModelBoard board(EepromModel::k24C32);
    board.eeprom->writeCycleUs = 30000;
    board.dsp->writeCycleUs = 30000;
    board.files.files["image.bin"] = eeprom == "board" ? Pattern(32, 0x01) : sim::Bench::DefaultBoards()[0].dspEeprom;
    EXPECT_EQ(board.Run({"--size=4096", "--eeprom=" + eeprom, "--program=image.bin", "--no-override-pci"}), 1);
    // The wait's result follows the text.
    EXPECT_TRUE(Contains(board.err.str(), eeprom == "board"
                                              ? "WriteEEPROM: I2C-write to Board-EEPROM failed HRESULT 0x8"
                                              : "I2C-write to DSP EEPROM failed (page 1)! HRESULT 0x8"))
        << board.Said();
    EXPECT_TRUE(Contains(board.errors.str(), "was still busy 25 ms after a page write")) << board.Said();
    EXPECT_FALSE(board.chdec->DspSwitchedIn()) << "the decoder's lines are given back all the same";
  }
}

// Another program on the same adapter (a second batch run, or a window
// mid-operation) keeps this run out before it sends anything.
TEST(I2cDevBoards, ARunOnAnAdapterAnotherProcessUsesIsRefusedAndTouchesNothing) {
  struct Case {
    const char* name;
    bool otherWrites;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"program beside a save", false, {"--size=4096", "--program=image.bin", "--verify"}, 1},
      {"save beside a program", true, {"--size=4096", "--save=saved.bin"}, 1},
      {"DSP save beside a program", true, {"--size=4096", "--eeprom=chdec", "--save=saved.bin"}, 1},
      {"ID read beside a program", true, {"--size=4096", "--read-ids"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelBoard board(EepromModel::k24C32);
    board.eeprom->memory = Pattern(4096, 0x33);
    board.files.files["image.bin"] = Pattern(4096, 0x44);
    auto other = board.Process("4242 (quillon)", c.otherWrites, true);
    ComPtr<IKsControl> held;
    ASSERT_EQ(FirstFilter(*other, KSCATEGORY_VIDEO)->QueryInterface(IID_IKsControl, held.OutVoid()), S_OK);
    std::uint8_t sub = 0x3C, byte = 0;  // a channel decoder register
    ASSERT_EQ(req::SendI2CRead(*held.Get(), 0x10, &sub, 1, &byte, 1), S_OK);
    board.wires->transfers.clear();
    board.wires->smbus.clear();

    EXPECT_EQ(board.Run(c.args), c.status) << board.Said();
    EXPECT_TRUE(Contains(board.errors.str(), "i2c: /fake/i2c-3 is in use by another process, 4242 (quillon)"))
        << board.Said();
    EXPECT_TRUE(board.wires->transfers.empty() && board.wires->smbus.empty()) << "nothing was sent";
    EXPECT_EQ(board.eeprom->memory, Pattern(4096, 0x33));
    EXPECT_EQ(board.files.files.count("saved.bin"), 0u) << "no file for a save that read nothing";
  }
}

TEST(I2cDevBoards, ASizeTheBackendCannotAddressSendsNothing) {
  ModelBoard board(EepromModel::k24C256);
  board.files.files["image.bin"] = Pattern(300, 0x01);
  EXPECT_EQ(board.Run({"--size=1k", "--read-ids"}), 0) << board.Said();
  board.wires->transfers.clear();
  EXPECT_EQ(board.Run({"--size=4M", "--override-pci", "--program=image.bin"}), 1);
  EXPECT_TRUE(Contains(board.errors.str(), "4194304 bytes cannot be addressed")) << board.Said();
  EXPECT_EQ(board.eeprom->memory, Bytes(32768, 0xFF));
}

TEST(I2cDevBoards, TheDspEepromAnswersBehindTheChannelDecodersGate) {
  const sim::BoardConfig defaults = sim::Bench::DefaultBoards()[0];
  for (const Adapter& adapter : kAdapters) {
    SCOPED_TRACE(adapter.name);
    ModelBoard board(EepromModel::k24C32);
    board.wires->functions = adapter.functions;
    const std::uint8_t gpio[6] = {0xC1, 0x08, 0x12, 0x34, 0x56, 0x00};
    std::copy(gpio, gpio + 6, board.chdec->registers + 0x3C);
    board.dsp->memory = Pattern(32768, 0x33);

    ASSERT_EQ(board.Run({"--eeprom=chdec", "--save=dsp.bin"}), 0) << board.Said();
    EXPECT_EQ(board.files.files["dsp.bin"], board.dsp->memory);
    EXPECT_FALSE(board.chdec->DspSwitchedIn()) << "the gate is closed again";
    EXPECT_TRUE(std::equal(gpio, gpio + 6, board.chdec->registers + 0x3C));

    const Bytes& image = defaults.dspEeprom;  // a valid channel decoder image
    board.files.files["chdec.bin"] = image;
    ASSERT_EQ(board.Run({"--eeprom=chdec", "--program=chdec.bin"}), 0) << board.Said();
    ASSERT_FALSE(board.dsp->pageWrites.empty());
    for (const EepromModel::PageWrite& write : board.dsp->pageWrites) {
      EXPECT_LE(write.first % 64 + write.length, 64u) << write;
      if (adapter.functions & I2C_FUNC_I2C) {
        EXPECT_EQ(write.first % 64, 0u);
        EXPECT_EQ(write.length, 64u);
      }
    }
    // What the image's header names is written, in whole pages.
    const std::size_t written =
        64 * static_cast<std::size_t>(std::count_if(board.dsp->pageWrites.begin(), board.dsp->pageWrites.end(),
                                                    [](const auto& w) { return w.first % 64 == 0; }));
    EXPECT_TRUE(
        std::equal(board.dsp->memory.begin(), board.dsp->memory.begin() + static_cast<long>(written), image.begin()));
    EXPECT_EQ(board.eeprom->pageWrites.size(), 0u) << "nothing reached the board EEPROM";
    EXPECT_FALSE(board.chdec->DspSwitchedIn());
  }
}

// Over i2c-dev the operations take the bus's own pace: no pauses, reads as
// long as a message carries, a write a page.
TEST(I2cDevBoards, OperationsTakeTheBusOwnPace) {
  ModelBoard board(EepromModel::k24C256);
  board.eeprom->memory = Pattern(32768, 0x44);
  ASSERT_EQ(board.Run({"--size=32768", "--save=saved.bin"}), 0) << board.Said();
  EXPECT_EQ(board.files.files["saved.bin"], board.eeprom->memory);
  std::size_t reads = 0;
  for (const SentTransfer& transfer : board.wires->transfers)
    for (const SentMessage& message : transfer)
      if ((message.flags & I2C_M_RD) && message.len > 1) {
        ++reads;
        EXPECT_EQ(message.len, 8192u);
      }
  EXPECT_EQ(reads, 4u);
  EXPECT_EQ(board.clock->pausedUs, 0u);

  board.files.files["image.bin"] = Pattern(32768, 0x55);
  ASSERT_EQ(board.Run({"--size=32768", "--program=image.bin", "--override-pci", "--no-verify"}), 0) << board.Said();
  EXPECT_EQ(board.eeprom->memory, Pattern(32768, 0x55));
  EXPECT_EQ(board.eeprom->pageWrites.size(), 512u);
  EXPECT_EQ(board.clock->pausedUs, 0u);
}

}  // namespace
