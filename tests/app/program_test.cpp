// SPDX-License-Identifier: MIT
// The program as a script or a desktop starts it: its own options, the
// providers they choose, and the window program without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/bench.h"
#include "tests/support/childprocess.h"
#include "tests/support/diskfiles.h"
#include "tests/support/tempfolder.h"

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class Program : public ::testing::Test {
 protected:
  Program() {
    std::string error;
    EXPECT_TRUE(sim::Bench::OpenDir(bench, &error)) << error;  // made, then unlocked again
  }
  ChildResult Run(const std::vector<std::string>& args) { return RunChild(QUILLON_BINARY, args); }
  // The program counts the bench's pauses instead of waiting them out:
  // for runs whose timing is not what they check.
  void OnVirtualTime() {
    const std::vector<std::uint8_t> text = ReadBytes(bench + "/bench.json");
    nlohmann::json description = nlohmann::json::parse(text.begin(), text.end());
    description["clock"] = "virtual";
    const std::string changed = description.dump(2);
    WriteBytes(bench + "/bench.json", std::vector<std::uint8_t>(changed.begin(), changed.end()));
  }

  TempFolder folder{"quillon-program"};
  const std::string bench = folder.Path("bench");
  const std::string sim = "--sim=" + bench;
};

// On the bench's real clock, as a folder bench runs unless it says otherwise.
TEST_F(Program, HeadlessToolkitRunsTheAutomaticModeAndEnds) {
  const std::string boardImage = bench + "/board0-5231.bin";
  std::vector<std::uint8_t> image = ReadBytes(boardImage);
  ASSERT_GE(image.size(), 1024u);
  image.resize(1024);
  image[100] ^= 0xFF;  // outside the header and the START block
  WriteBytes(folder.Path("image.bin"), image);

  const ChildResult r = Run({"--toolkit=headless", sim, folder.Path("image.bin")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("quillon: Please reboot the system to apply the new settings!\n"), std::string::npos) << r.err;
  // Nobody pressed anything while it ran, so nothing asked to stop it.
  EXPECT_EQ(r.err.find("Stop programming?"), std::string::npos) << r.err;
  std::vector<std::uint8_t> written = ReadBytes(boardImage);
  written.resize(1024);
  EXPECT_EQ(written, image);
}

// A script or a line station learns from the exit status whether the image
// went onto the board: 0 only when it was written and verified, else 1 with
// the reason on standard error.
TEST_F(Program, AutomaticModeExitsZeroOnlyWhenTheImageWasWrittenAndVerified) {
  OnVirtualTime();
  std::vector<std::uint8_t> image = ReadBytes(bench + "/board0-5231.bin");
  image.resize(1024);
  image[100] ^= 0xFF;
  WriteBytes(folder.Path("image.bin"), image);
  image[200] ^= 0xFF;  // differs from what the first case leaves on the board
  WriteBytes(folder.Path("changed.bin"), image);
  WriteBytes(folder.Path("not-bsl.bin"), std::vector<std::uint8_t>(1024, 0x11));  // no START block
  WriteBytes(folder.Path("large.bin"), std::vector<std::uint8_t>(2048, 0x11));    // a box of two lines
  const std::string benchFile = bench + "/bench.json";
  const std::vector<std::uint8_t> description = ReadBytes(benchFile);
  struct Case {
    const char* image;
    bool lieAboutWrites;  // the board answers every write and stores nothing
    int status;
    std::string lastLine;
  };
  const Case cases[] = {
      {"image.bin", false, 0, "quillon: Please reboot the system to apply the new settings!"},
      {"not-bsl.bin", false, 1,
       "quillon: " + folder.Path("not-bsl.bin") +
           ": the image was not written: This is not a valid BSL file, flashing canceled!"},
      {"changed.bin", true, 1,
       "quillon: " + folder.Path("changed.bin") + ": the image was not written: Verifying failed!"},
      {"missing.bin", false, 1,
       "quillon: " + folder.Path("missing.bin") + ": the image was not written: File can't be opened"},
      {"large.bin", false, 1,
       "quillon: " + folder.Path("large.bin") +
           ": the image was not written: The image file (2048 bytes) is larger than the selected EEPROM size "
           "(1024 bytes)! Download canceled!"},
      {"gone\n\x1B[2J.bin", false, 1,
       "quillon: " + folder.Path("gone\\n\\x1B[2J.bin") + ": the image was not written: File can't be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.image) + (c.lieAboutWrites ? ", writes stored nowhere" : ""));
    nlohmann::json boards = nlohmann::json::parse(description.begin(), description.end());
    boards["boards"][0]["faults"]["lieAboutWrites"] = c.lieAboutWrites;
    const std::string text = boards.dump();
    WriteBytes(benchFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    const ChildResult r = Run({"--toolkit=headless", sim, folder.Path(c.image)});
    EXPECT_EQ(r.status, c.status) << r.err;
    ASSERT_FALSE(r.err.empty());
    const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(last, c.lastLine + "\n") << r.err;
  }
}

// Without an image and without a user the dialog has nothing to wait for.
TEST_F(Program, HeadlessToolkitWithoutAnImageEndsUntouched) {
  OnVirtualTime();
  const std::vector<std::uint8_t> before = ReadBytes(bench + "/board0-5231.bin");
  const ChildResult r = Run({"--toolkit=headless", sim});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(bench + "/board0-5231.bin"), before);
}

// A choice that cannot be right is a usage error (2), said before any
// window; a backend that fails to open is a refusal to start (1).
TEST_F(Program, RefusesToStartOnABadChoiceOfProvider) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string why;  // empty: only that a line names the program
  };
  std::vector<Case> cases = {
      {{"--toolkit=headless", "--backend=usb"}, 2, "quillon: --backend=usb: the backend is ks, i2c or sim"},
      {{"--toolkit=gtk"}, 2, "quillon: --toolkit=gtk: the toolkit is qt, win32 or headless"},
      {{"--toolkit="}, 2, "quillon: --toolkit=: the toolkit is qt, win32 or headless"},
      {{"--toolkit=headless", "--backend=i2c", sim},
       2,
       "quillon: --sim= is for the simulated bench, not --backend=i2c"},
      {{"--toolkit=headless", "--sim=" + bench + "/bench.json"}, 1, ""},
  };
#if !QUILLON_WITH_QT
  cases.push_back({{"--toolkit=qt", sim}, 2, "quillon: --toolkit=qt: this build has no such toolkit"});
#endif
#ifndef _WIN32
  cases.push_back({{"--toolkit=win32", sim}, 2, "quillon: --toolkit=win32: this build has no such toolkit"});
#endif
#if !QUILLON_WITH_I2CDEV
  cases.push_back(
      {{"--toolkit=headless", "--backend=i2c"}, 1, "quillon: --backend=i2c: this build has no such backend"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ChildResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    if (!c.why.empty()) {
      EXPECT_EQ(FirstLine(r.err), c.why);
    }
    EXPECT_EQ(r.err.rfind("quillon: ", 0), 0u) << r.err;
  }
}

}  // namespace
