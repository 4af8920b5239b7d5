// SPDX-License-Identifier: MIT
// The real program in batch mode on a persistent simulated bench, as a
// script runs it. Standard error is always a pipe here, so no progress line
// may appear on it.
#include <gtest/gtest.h>

#include "driver/requests.h"
#include "platform/os/resulttext.h"
#include "programrun.h"
#include "tests/support/monikers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Copies the first n bytes; n must not exceed bytes.size(), since nothing here checks it and the
// end iterator would then run past the data.
Bytes Head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)); }

}  // namespace

TEST_F(BatchProgram, ListsTheBench) {
  const ProgramResult r = folder.Batch({"--list"});
  EXPECT_EQ(r.status, 0);
  // The whole text is compared, so order counts: the number before the colon is the board's place
  // in the bench, the same index that BoardImage() takes.
  EXPECT_EQ(r.out,
            "0: Dravin Capture 5231, device 5231, chip class 1, firmware 2.5, simulated\n"
            "1: Dravin Capture 5208, device 5208, chip class 0, firmware -, simulated\n"
            "2: Corvel Capture 4146, device 4146, chip class 2, firmware -, simulated\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(BatchProgram, SavesTheBoardEepromWithStatusLinesAndNoProgressOnAPipe) {
  // Batch() puts --batch and this folder's --sim= in front. No --device is given, and the check
  // against BoardImage(0) below shows that board 0 is then the one read.
  const ProgramResult r = folder.Batch({"--save=" + folder.Path("saved.bin")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Reading from Board-EEPROM...\nBoard EEPROM content successfully stored to file!\n");
  EXPECT_EQ(r.err, "");
  // Without --size the run saves 1024 bytes, so the bench image is cut to that length before the
  // two are compared.
  EXPECT_EQ(folder.Read(folder.Path("saved.bin")), Head(folder.BoardImage(0), 1024));
}

TEST_F(BatchProgram, ProgramsAnImageThatReadsBack) {
  Bytes image = Head(folder.BoardImage(0), 1024);
  // Flipping all eight bits makes this byte differ from what the board holds, whatever that is, so
  // a run that wrote nothing would fail the comparison below.
  image[100] ^= 0xFF;  // outside the header and the START block
  image[1000] = 0x3C;
  folder.Write(folder.Path("image.bin"), image);

  const ProgramResult r = folder.Batch({"--program=" + folder.Path("image.bin")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Programming the Board-EEPROM...\nVerifying written data...\n"
            "Board-EEPROM content successfully written to EEPROM!\n");
  // The reboot reminder goes to the error stream even on success, while the status lines stay on
  // standard output. A script therefore has to judge the run by its exit status, not by an empty
  // error stream.
  EXPECT_EQ(r.err, "quillon: Please reboot the system to apply the new settings!\n");
  // BoardImage() reads the image file from disk after the program has ended, so this checks what
  // was stored and not just what the run reported.
  EXPECT_EQ(Head(folder.BoardImage(0), 1024), image);

  // Read back by another run, from the bench file it wrote.
  EXPECT_EQ(folder.Batch({"--save=" + folder.Path("back.bin")}).status, 0);
  EXPECT_EQ(folder.Read(folder.Path("back.bin")), image);
}

TEST_F(BatchProgram, AFailingRequestOfTheBenchFailsTheRun) {
  nlohmann::json description = folder.Description();
  // The fault goes into bench.json before the program starts, because the run is a process of its
  // own and sees only what the folder holds.
  description["boards"][0]["faults"]["failKinds"] = {"BoardWrite"};
  folder.Describe(description);
  const Bytes before = folder.BoardImage(0);
  Bytes image = Head(before, 1024);
  image[100] ^= 0xFF;
  folder.Write(folder.Path("image.bin"), image);

  const ProgramResult r = folder.Batch({"--program=" + folder.Path("image.bin")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Programming the Board-EEPROM...\nWriting to Board-EEPROM failed!!!\n");
  // E_FAIL is the 0x80004005 in the line. Its wording comes from SystemTextOf(), so the test
  // follows the text the program's own platform layer gives.
  EXPECT_EQ(r.err, "quillon: WriteEEPROM failed (0) HRESULT 0x80004005: " + SystemTextOf(E_FAIL) + "\n");
  // The whole image is compared, not just the 1024 bytes of the request, so a stray write further
  // on would show too.
  EXPECT_EQ(folder.BoardImage(0), before);
}

TEST_F(BatchProgram, ARefusedQuestionStopsIt) {
  // The class-0 board alone, so that no other board is read first.
  nlohmann::json description = folder.Description();
  // The right side copies board 1 into a new array before the old one is replaced. From here on
  // that board has index 0, which is why BoardImage(0) below is its image.
  description["boards"] = nlohmann::json::array({description["boards"][1]});
  folder.Describe(description);
  const Bytes before = folder.BoardImage(0);
  folder.Write(folder.Path("config.bin"), Bytes(16, 0x11));  // a configuration region, no boot script

  // There is no --yes here, so the question about the start address is answered with Cancel. That
  // has an exit status of its own, 3, apart from 1 for a failure and 2 for a usage error.
  const ProgramResult r = folder.Batch({"--size=256", "--program=" + folder.Path("config.bin")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "quillon: Start writing EEPROM config at address 0xC0!\n"
            "quillon: answered Cancel (--yes answers OK)\n");
  EXPECT_EQ(folder.BoardImage(0), before);
}

TEST_F(BatchProgram, UsageErrorsSayWhyAndHowToCallIt) {
  struct Case {
    std::vector<std::string> args;  // after --batch
    std::string why;
  };
  // Cases that get as far as the device list need SimOption(), such as --device=3, whose message
  // counts the three boards of the bench. The board number is matched as text: 05231 is refused
  // although 5231 is in the list.
  const Case cases[] = {
    {{"--list", "--bogus"}, "quillon: unknown option --bogus"},
    {{"--save"}, "quillon: --save needs a value: --save=..."},
    {{"--list", "--read-ids"}, "quillon: one operation per run: --read-ids is a second"},
    {{"--list", "--device=3", folder.SimOption()},
     "quillon: --device=3: device 3 is not in the list, which holds 3 devices, indexes 0 to 2"},
    {{"--list", "--backend=i2c", folder.SimOption()}, "quillon: --sim= is for the simulated bench, not --backend=i2c"},
    {{"--list", "--backend=usb"}, "quillon: --backend=usb: the backend is ks, i2c or sim"},
    {{"--list", "--sim="}, "quillon: --sim= names no folder"},
#if QUILLON_WITH_I2CDEV
    {{"--list", "--backend=i2c", "--i2c-page=48"},
     "quillon: --i2c-page=48: the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes"},
    {{"--list", "--backend=i2c", "--i2c-page=x"},
     "quillon: --i2c-page=x: the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes"},
#endif
    {{"--list", "--backend=sim", "--i2c-page=32"}, "quillon: --i2c-page= is for --backend=i2c"},
    {{"--list", "--backend=sim", "--i2c-bus=3"}, "quillon: --i2c-bus= is for --backend=i2c"},
    {{"--list", "--backend=i2c", "--i2c-bus="}, "quillon: --i2c-bus= names no adapter"},
    {{"--list", "--backend=i2c", "--board=5231"}, "quillon: --board= is for the adapter --i2c-bus= names"},
    {{"--list", "--backend=i2c", "--i2c-bus=0", "--board=1234"},
     "quillon: --board=1234: the board is 5208, 5213, 5227, 5231, 4102, 4117, 4125, 4139 or 4146"},
    {{"--list", "--backend=i2c", "--i2c-bus=0", "--board=05231"},
     "quillon: --board=05231: the board is 5208, 5213, 5227, 5231, 4102, 4117, 4125, 4139 or 4146"},
    {{"--list", "--backend=i2c", "--i2c-bus", "0"},
     "quillon: --i2c-bus takes its value in the same token: --i2c-bus=N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--batch");
    // Run() and not Batch(), which would add --sim= to each case and so turn the --backend=i2c
    // ones into a different error.
    const ProgramResult r = folder.Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Only the first line is the reason; the usage text follows it. Were there no line break,
    // find() would give npos and substr() the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.why);
    EXPECT_NE(r.err.find("\nusage: quillon --batch OPERATION [SETTING...]\n"), std::string::npos) << r.err;
  }
}

TEST_F(BatchProgram, HelpAndVersion) {
  const ProgramResult version = folder.Run({"--batch", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("Quillon Version " QUILLON_VERSION "\n"));
  EXPECT_EQ(version.err, "");
  const ProgramResult help = folder.Run({"--batch", "--help"});
  EXPECT_EQ(help.status, 0);
  // rfind() with position 0 can match only at the very start, so this asks whether the help begins
  // with the usage line, without searching the rest.
  EXPECT_EQ(help.out.rfind("usage: quillon --batch OPERATION [SETTING...]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("Exit status: 0 success, 1 the operation failed, 2 usage error,"), std::string::npos);
}

TEST_F(BatchProgram, ASecondProcessOnTheBenchIsRefusedAndTheFirstKeepsItsChange) {
  std::string error;
  // This test process is the first user of the bench: it holds it for as long as the object lives,
  // and the program started below is the second.
  std::unique_ptr<sim::Bench> first = sim::Bench::OpenDir(folder.Bench(), &error);
  ASSERT_TRUE(first) << error;
  ComPtr<IKsControl> control;
  ASSERT_EQ(FirstFilter(first->Com(), CLSID_DeviceControlCategory)->QueryInterface(IID_IKsControl, control.OutVoid()),
            S_OK);
  // 0x300 is 768, inside the 1024 bytes that the second process is asked to program, so a run that
  // was let in would write over this very place.
  const auto address = req::BoardAddressBytes(0x300);
  Bytes change = {0x12, 0x34};
  ASSERT_EQ(req::SendBoardWrite(*control.Get(), address.data(), 4, change.data(), 2), S_OK);

  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  folder.Write(folder.Path("image.bin"), image);
  const ProgramResult second = folder.Batch({"--program=" + folder.Path("image.bin")});
  // A bench in use is a failed operation (1), not a usage error (2): the same command can succeed
  // once the other process is gone.
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "quillon: " + folder.Bench() + ": the bench is in use by another process\n");
  EXPECT_EQ(second.out, "");

  // The control interface comes from the bench, so it is released first. The image is read only
  // after the bench is closed, when all it had to store is in the file.
  control.Reset();
  first.reset();
  EXPECT_EQ(folder.BoardImage(0)[0x300], 0x12);
  EXPECT_EQ(folder.BoardImage(0)[0x301], 0x34);
}
