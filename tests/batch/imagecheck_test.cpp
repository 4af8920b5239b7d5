// SPDX-License-Identifier: MIT
// Checks that write nothing: an image against a board (--compare) and an
// image on its own (--inspect), through the real program on a folder bench
// and, for the requests sent, in this process on a bench with a log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "batchrig.h"
#include "platform/sim/bench.h"
#include "programrun.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// n must not exceed the size of bytes, since the end iterator is formed without a check.
Bytes Head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)); }
// Takes the half-open range from..from + n, which must lie inside bytes: Part(class1, 0x40, 64)
// gives the bytes at 0x40 to 0x7F.
Bytes Part(const Bytes& bytes, std::size_t from, std::size_t n) {
  return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + n));
}

// Gives two upper-case digits after "0x", as the verification message prints a byte: 7 becomes
// "0x07".
std::string Hex2(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture for each test, so files and EEPROM changes in one test's folder
// are not carried to the next by this object.
class ImageChecks : public ::testing::Test {
 protected:
  void SetUp() override { folder.MakeBench(); }
  // Returns the path so that a call can stand inside an option string. Loops pass the same name
  // again and rely on the new bytes replacing the old ones.
  std::string Image(const std::string& name, const Bytes& bytes) {
    folder.Write(folder.Path(name), bytes);
    return folder.Path(name);
  }
  // Finds the channel decoder image through the bench description, whose dspImage entry is
  // relative to the bench folder, and reads it from disk at each call.
  Bytes Dsp(std::size_t index) const {
    return folder.Read(folder.Bench() + "/" + folder.Description()["boards"][index]["dspImage"].get<std::string>());
  }
  BenchFolder folder;
};

}  // namespace

TEST_F(ImageChecks, CompareIsEqualOrNamesTheFirstDifferenceAsVerificationDoes) {
  // The file is the chip's own first 1024 bytes, so the comparison has to come out equal.
  const Bytes board = Head(folder.BoardImage(0), 1024);
  const ProgramResult equal = folder.Batch({"--compare=" + Image("same.bin", board)});
  EXPECT_EQ(equal.status, 0) << equal.err;
  EXPECT_EQ(equal.out, "Comparing the Board-EEPROM with the file...\nBoard-EEPROM content equals the file\n");
  EXPECT_EQ(equal.err, "");

  Bytes changed = board;
  // Two flipped bytes check two things: 0x200 must be reported as the first difference, and 0x3FF,
  // the last byte of the image, is counted only if the comparison goes on to the end. "Expected"
  // is the file's byte and "found" is the chip's.
  changed[0x200] ^= 0x01;
  changed[0x3FF] ^= 0x80;
  const ProgramResult differs = folder.Batch({"--compare=" + Image("changed.bin", changed)});
  EXPECT_EQ(differs.status, 1);
  EXPECT_EQ(differs.out, "Comparing the Board-EEPROM with the file...\nBoard-EEPROM content differs from the file!\n");
  EXPECT_EQ(differs.err, "quillon: verification: first difference at 0x000200, expected " + Hex2(changed[0x200]) +
                             ", found " + Hex2(board[0x200]) + "; 2 bytes differ\n");
  // The board is read again from the bench, to show that a comparison with differences left it as
  // it was.
  EXPECT_EQ(Head(folder.BoardImage(0), 1024), board);
}

TEST_F(ImageChecks, ComparePlacesAnImageAsProgrammingWould) {
  const Bytes class1 = folder.BoardImage(0);  // START block at 0x40
  const Bytes class0 = folder.BoardImage(1);  // boot script, so a region goes to 0xC0
  // The settings go before --compare on the command line; status is the exit code, 0 for equal
  // content and 1 otherwise.
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    Bytes image;
    int status;
  };
  // Each image is cut from the chip it is compared with, so 0 is possible only if the program
  // picks the address the bytes came from. The second case turns this round: its bytes are the
  // chip's first 64, which would match at address 0, so the expected 1 shows that they are not
  // compared there.
  const Case cases[] = {
      {"class 1 START block alone: at the chip's block", {"--device=0"}, Part(class1, 0x40, 64), 0},
      {"class 1 START block alone at 0 would differ", {"--device=0"}, Head(class1, 64), 1},
      {"class 0 region: at 0xC0", {"--device=1", "--size=512"}, Part(class0, 0xC0, 40), 0},
      {"class 0 whole image: from 0", {"--device=1", "--size=256"}, Head(class0, 256), 0},
      {"channel decoder: the pages T covers", {"--device=2", "--eeprom=chdec"}, Head(Dsp(2), 600), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.settings;
    args.push_back("--compare=" + Image("image.bin", c.image));
    const ProgramResult r = folder.Batch(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
  }
  // None of the runs above, equal or not, may have changed either board.
  EXPECT_EQ(folder.BoardImage(0), class1);
  EXPECT_EQ(folder.BoardImage(1), class0);
}

TEST_F(ImageChecks, CompareRefusesWhatProgrammingRefuses) {
  // 300 bytes of 0x11 hold no START marker. The empty output below shows that the refusal comes
  // before the "Comparing" line is printed.
  const ProgramResult r = folder.Batch({"--device=0", "--compare=" + Image("plain.bin", Bytes(300, 0x11))});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: This is not a valid BSL file, flashing canceled!\n");

  // Uses the plain.bin that the run above wrote, so the order of the two matters. For the channel
  // decoder the same bytes are refused with a different message.
  const ProgramResult chdec = folder.Batch({"--eeprom=chdec", "--compare=" + folder.Path("plain.bin")});
  EXPECT_EQ(chdec.status, 1);
  EXPECT_EQ(chdec.err, "Bad bytes: The file format is not valid\n");

  const ProgramResult missing = folder.Batch({"--compare=" + folder.Path("none.bin")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "quillon: " + folder.Path("none.bin") + ": No such file or directory\nquillon: File can't be opened\n");
}

TEST(ImageChecksRequests, CompareSendsNoWriteToEitherEeprom) {
  // The number of arguments tells the two kinds apart further down: one means the board EEPROM,
  // two the channel decoder. An option added to either line would upset those checks.
  const Lines kinds[] = {{"--compare=/board.bin"}, {"--eeprom=chdec", "--compare=/dsp.bin"}};
  for (const Lines& args : kinds) {
    SCOPED_TRACE(args.back());
    BatchRig rig(DefaultBoards());
    rig.files.files["/board.bin"] = Head(rig.bench.GetBoard(0).BoardEeprom(), 1024);
    Bytes dsp = Head(rig.bench.GetBoard(0).DspEeprom(), 600);
    // The flipped byte makes the channel decoder run end as failed, so the test covers one equal
    // and one differing comparison.
    dsp[500] ^= 0xFF;
    rig.files.files["/dsp.bin"] = dsp;
    // Empties the log so that only requests of the run below are counted.
    rig.bench.GetLog().Clear();
    EXPECT_EQ(rig.Run(args), args.size() == 1 ? kBatchSucceeded : kBatchFailed) << rig.err.str();
    EXPECT_EQ(rig.Requests(sim::RequestKind::BoardWrite), 0u);
    // I2C writes to other addresses are allowed; only those to the two EEPROM addresses count as a
    // failure.
    for (const sim::LogEntry& entry : rig.bench.GetLog().Requests())
      EXPECT_FALSE(entry.kind == sim::RequestKind::I2CWrite &&
                   (entry.deviceAddress == 0xA0 || entry.deviceAddress == 0xA2))
          << "a write to the EEPROM at " << int(entry.deviceAddress);
    // Without this check a run that sent nothing at all would pass the checks for writes. The
    // board EEPROM is read with BoardRead requests, the channel decoder's with I2CRead.
    EXPECT_GT(rig.Requests(args.size() == 1 ? sim::RequestKind::BoardRead : sim::RequestKind::I2CRead), 0u);
  }
}

TEST_F(ImageChecks, InspectSaysWhatEachKindOfImageIsWithoutABoard) {
  Bytes noStart = Head(folder.BoardImage(0), 1024);
  noStart[0x40] = 'X';  // the START marker gone
  Bytes badChecksum = Head(folder.BoardImage(0), 1024);
  // Byte 20 lies in the header, ahead of the START block at 0x40, so the header sum goes wrong
  // while the marker stays.
  badChecksum[20] ^= 0x01;
  Bytes badBlock = Head(folder.BoardImage(0), 1024);
  badBlock[0x40 + 13] ^= 0x01;               // a data byte: the block's sum no longer matches
  const Bytes longChDec = Head(Dsp(0), 64);  // T = 555 runs past the file
  struct Case {
    const char* name;
    Bytes image;
    // Each entry is searched for on its own in the whole output, so part of a line is enough and
    // the order does not matter.
    Lines expected;  // lines that must be there
  };
  // The page count follows from T: 555 bytes need 9 pages of 64, as 8 pages hold 512 and 9 hold
  // 576.
  const Case cases[] = {
      {"class 1 image",
       Head(folder.BoardImage(0), 1024),
       {"a chip class 1 board image", "\"START\" at 0x40: a whole image, written from address 0", "checksum 0x",
        " right", "START block valid", "chip class 0 (5208, 5213): no word 0x00012000"}},
      {"class 1 header checksum wrong", badChecksum, {" wrong (the header sums to 0x"}},
      {"class 1 START block sum wrong", badBlock, {"START block not valid: its data sum does not match"}},
      {"class 1 image without START",
       noStart,
       {"chip class 1 (5227, 5231): refused: \"This is not a valid BSL file, flashing canceled!\""}},
      {"class 0 image",
       Head(folder.BoardImage(1), 1024),
       {"a chip class 0 board image with a boot script",
        "boot script (word 0x00012000 at 0x0018), written from address 0", "ID entry at 0x18: vendor ID",
        "valid boot script, IDs at 0x1C"}},
      {"class 2 image",
       Head(folder.BoardImage(2), 1024),
       {"chip class 2 (4102, 4117, 4125, 4139, 4146): written from address 0; vendor ID"}},
      {"channel decoder image",
       Dsp(0),
       {"a channel decoder image", "N1 16, N2 256, T 555 bytes, written as 9 pages of 64 bytes"}},
      {"channel decoder marker wrong",
       Bytes(64, 0),
       {"channel decoder: refused: Bad bytes: \"The file format is not valid\""}},
      {"channel decoder length past the file",
       longChDec,
       {"channel decoder: refused: Bad length: \"The file format is not valid\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No bench at all: the run must not need one.
    const ProgramResult r =
        folder.Run({"--batch", "--sim=" + folder.Path("no-bench-here"), "--inspect=" + Image("i.bin", c.image)});
    // A refusal for one target is a finding in the report, not a failed run, so even the refused
    // cases here exit with 0. The images at the end of this test, refused for every target, exit
    // with 1.
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& line : c.expected) EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
  }
  // The run must not create the folder named by --sim either.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("no-bench-here")));

  const ProgramResult missing = folder.Run({"--batch", "--inspect=" + folder.Path("none.bin")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "quillon: " + folder.Path("none.bin") + ": No such file or directory\nquillon: File can't be opened\n");
  // The report holds the reason as well.
  const ProgramResult missingJson = folder.Run({"--batch", "--json", "--inspect=" + folder.Path("none.bin")});
  // With --json the two error lines appear in the messages array of the object on standard output,
  // without their line ends.
  EXPECT_EQ(nlohmann::json::parse(missingJson.out)["messages"],
            nlohmann::json::array({"quillon: " + folder.Path("none.bin") + ": No such file or directory",
                                   "quillon: File can't be opened"}));
  // Refused for every target, as programming refuses them.
  const std::pair<Bytes, std::string> refused[] = {
      {Bytes(4 * 1024 * 1024 + 1, 0), "board EEPROM: refused, larger than the largest board EEPROM (4 MByte)"},
      {Bytes(), "board EEPROM: refused: \"Nothing to write: the image file is empty! Download canceled!\""},
  };
  // The first image is 4194305 bytes, one more than 4 MByte, and the second is empty, so both ends
  // of the size range are tried.
  for (const auto& [image, line] : refused) {
    const ProgramResult r = folder.Run({"--batch", "--inspect=" + Image("refused.bin", image)});
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_TRUE(Has(r.out, line)) << r.out;
    // A refused image must not also be described as one that would be written.
    EXPECT_FALSE(Has(r.out, "written from address 0")) << r.out;
  }
}

#ifndef _WIN32  // Windows has no display variables to take away.
TEST_F(ImageChecks, TheWindowProgramAnswersWithoutADisplay) {
  // Each -u makes env drop one variable before it starts the binary, so env's own options have to
  // come first, then the program, then args. The list is taken by value, which leaves the caller's
  // untouched.
  const auto noDisplay = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", QUILLON_BINARY});
    return RunChild("env", args);
  };
  const ProgramResult version = noDisplay({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("Quillon Version " QUILLON_VERSION "\n"));
  const ProgramResult help = noDisplay({"--help"});
  EXPECT_EQ(help.status, 0);
  // Only the providers that this build has.
#if QUILLON_WITH_I2CDEV
  const std::string backends = "i2c|sim";
  // Tells whether --i2c-page should appear in the help text, which depends on the i2c backend
  // being built in.
  const bool pageOption = true;
#else
  const std::string backends = "sim";
  const bool pageOption = false;
#endif
#if QUILLON_WITH_QT
  const std::string toolkits = "qt|headless";
#else
  const std::string toolkits = "headless";
#endif
  // rfind with position 0 tries only the start of the text, so 0 means that the help begins with
  // exactly this usage line.
  EXPECT_EQ(help.out.rfind("usage: quillon [--backend=" + backends + "] [--toolkit=" + toolkits +
                               "] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n",
                           0),
            0u)
      << help.out;
  EXPECT_NE(help.out.find("  --backend=" + backends + "  "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  --toolkit=" + toolkits + "  "), std::string::npos) << help.out;
  // Comparing the two bools catches both a missing option in a build with i2c and a stray one in a
  // build without it.
  EXPECT_EQ(help.out.find("--i2c-page=") != std::string::npos, pageOption) << help.out;
#if QUILLON_WITH_QT
  // No --batch here, so the program goes for its window and has to end with status 2 and a
  // message.
  const ProgramResult window = noDisplay({folder.SimOption()});
  EXPECT_EQ(window.status, 2);
  EXPECT_EQ(window.err, "quillon: the window needs a display; --batch runs without one\n");
#endif
  // With a display too, "--sim DIR" never makes DIR the image to program.
  for (const char* option : {"--sim", "--backend"}) {
    SCOPED_TRACE(option);
    const ProgramResult split = folder.Run({option, folder.Bench()});
    EXPECT_EQ(split.status, 2);
    // Only the beginning of the message is compared; whatever follows it is free to change.
    EXPECT_EQ(split.err.rfind(std::string("quillon: ") + option + " takes its value in the same token", 0), 0u)
        << split.err;
  }
}
#endif
