// SPDX-License-Identifier: MIT
// A run interrupted (a signal, as the program's watch tells the front end)
// stops at the next request and says what it did.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/batch/batchrig.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Interrupts the running front end once `after` requests have been
// answered, on the thread that sent the last of them.
class InterruptAfter : public IRequestTrace {
 public:
  InterruptAfter(BatchRig& rig, std::size_t after) : m_rig(rig), m_after(after) {}
  void OnRequest(IBaseFilter*, const void*, std::uint32_t, const void*, std::uint32_t, HRESULT) override {
    if (++m_count == m_after) m_rig.running->Interrupt("SIGTERM", 143);
  }

 private:
  BatchRig& m_rig;
  std::size_t m_after;
  std::atomic<std::size_t> m_count{0};
};

// The first line of `lines` that matches `pattern`, whose first group is a
// number: that number, or -1 when no line matches.
long Matched(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex re(pattern);
  std::smatch match;
  for (const std::string& line : lines)
    if (std::regex_match(line, match, re)) return std::stol(match[1]);
  return -1;
}

constexpr char kNote[] =
    "quillon: SIGTERM: stopping before the next request to the boards (another one ends the run at once)";

}  // namespace

// The board holds the image's first N bytes and its own after them, N as
// the status line says.
TEST(Interrupted, AProgramStopsAtTheNextRequestAndSaysHowFarItGot) {
  BatchRig rig(DefaultBoards());
  Bytes image(1024);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  rig.files.files["/image.bin"] = image;
  Bytes board = rig.bench.GetBoard(2).BoardEeprom();
  board.resize(1024);
  InterruptAfter interrupt(rig, 101);
  rig.trace = &interrupt;

  EXPECT_EQ(rig.Run({"--device=2", "--size=1k", "--program=/image.bin"}), 143);
  const long written = Matched(
      rig.OutLines(), R"(Programming the Board-EEPROM stopped by the user after (\d+) of 1024 bytes, from 0x0 to .*!)");
  ASSERT_GT(written, 0) << rig.out.str();
  ASSERT_LT(written, 1024);
  Bytes expected(image.begin(), image.begin() + written);
  expected.insert(expected.end(), board.begin() + written, board.end());
  Bytes now = rig.bench.GetBoard(2).BoardEeprom();
  now.resize(1024);
  EXPECT_EQ(now, expected);
  const std::vector<std::string> errLines = rig.ErrLines();
  EXPECT_NE(std::find(errLines.begin(), errLines.end(), kNote), errLines.end()) << rig.err.str();
}

// What was not done is said, no file is kept, and no board is written
// after the interruption: untouched where it came before the writes.
TEST(Interrupted, NoLaterStepStartsAndNoFileIsKept) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::size_t after;              // requests before the interruption; 0: before the run
    std::vector<std::string> said;  // lines of the output and error streams, in order
    bool untouched;                 // every board as it was
  };
  const std::string nothing =
      "Programming the Board-EEPROM stopped by the user after 0 of 1024 bytes: nothing was written!";
  const Case cases[] = {
      {"a save",
       {"--device=2", "--size=1k", "--save=/saved.bin"},
       50,
       {"Saving stopped by the user after 49 of 1024 bytes: no file was kept!", kNote},
       true},
      {"the backup before a program",
       {"--device=2", "--size=1k", "--backup=/saved.bin", "--program=/image.bin"},
       50,
       {"Saving stopped by the user after 49 of 1024 bytes: no file was kept!", kNote,
        "quillon: the backup to /saved.bin failed; the board was not touched"},
       true},
      {"before a program", {"--device=2", "--size=1k", "--program=/image.bin"}, 0, {nothing, kNote}, true},
      {"before an erase",
       {"--erase", "--size=1048576"},
       0,
       {"Erasing EEPROM stopped by the user after 0 of 1048591 bytes: nothing was written!", kNote},
       true},
      // Once begun, an ID write runs whole: a class-1 header would be left
      // with a wrong checksum.
      {"before an ID write", {"--device=2", "--write-ids=1234:5678"}, 0, {kNote}, true},
      {"during the ID read before an ID write", {"--device=2", "--write-ids=1234:5678"}, 2, {kNote}, true},
      {"two boards",
       {"--device=1,2", "--size=1k", "--program=/image.bin"},
       300,
       {"[2] 4146: interrupted (exit 143), /image.bin", kNote},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchRig rig(DefaultBoards());
    const Bytes image(1024, 0x33);
    rig.files.files["/image.bin"] = image;
    std::vector<Bytes> boards;
    for (std::size_t i = 0; i < 3; ++i) boards.push_back(rig.bench.GetBoard(i).BoardEeprom());
    InterruptAfter interrupt(rig, c.after);
    rig.trace = &interrupt;
    if (c.after == 0) rig.beforeRun = [](CBatchFrontEnd& frontEnd) { frontEnd.Interrupt("SIGTERM", 143); };

    EXPECT_EQ(rig.Run(c.args), 143);
    EXPECT_EQ(rig.files.files.count("/saved.bin"), 0u);
    for (std::size_t i = 0; i < 3; ++i) {
      const Bytes& now = rig.bench.GetBoard(i).BoardEeprom();
      if (c.untouched) {
        EXPECT_EQ(now, boards[i]) << i;
      } else {
        EXPECT_NE(Bytes(now.begin(), now.begin() + 1024), image) << i;
      }
    }
    std::vector<std::string> lines = rig.OutLines();
    const std::vector<std::string> err = rig.ErrLines();
    lines.insert(lines.end(), err.begin(), err.end());
    auto at = lines.begin();
    for (const std::string& line : c.said) {
      at = std::find(at, lines.end(), line);
      EXPECT_NE(at, lines.end()) << line << "\n" << rig.out.str() << rig.err.str();
    }
  }
}

// Board 1 fails before the interruption (its IDs cannot be read for the
// name), board 2 is stopped during its save: each says its own ending.
TEST(Interrupted, EachBoardSaysWhetherItWasStopped) {
  std::vector<sim::BoardConfig> boards = DefaultBoards();
  boards[1].faults.failKinds = {sim::RequestKind::BoardRead};
  const std::vector<std::string> args = {"--device=1,2", "--size=1k", "--save=/b{index}-{board-id}.bin"};
  std::size_t requests = 0;
  {
    BatchRig clean(boards);
    ASSERT_EQ(clean.Run(args), kBatchFailed);
    requests = clean.bench.GetLog().Requests().size();
  }
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "summary lines");
    BatchRig rig(boards);
    // Within board 2's save: board 1 was done before any save began.
    InterruptAfter interrupt(rig, requests - 10);
    rig.trace = &interrupt;
    std::vector<std::string> withJson = args;
    if (json) withJson.push_back("--json");

    EXPECT_EQ(rig.Run(withJson), 143);
    EXPECT_TRUE(rig.files.files.empty());
    const std::vector<std::string> out = rig.OutLines();
    if (!json) {
      ASSERT_GE(out.size(), 2u) << rig.out.str();
      EXPECT_EQ(out[out.size() - 2], "[1] 5208: failed (exit 1)");
      EXPECT_TRUE(std::regex_match(out.back(), std::regex(R"(\[2\] 4146: interrupted \(exit 143\), /b2-\w+\.bin)")))
          << out.back();
      continue;
    }
    ASSERT_EQ(out.size(), 2u) << rig.out.str();
    std::map<int, nlohmann::json> objects;
    for (const std::string& line : out) {
      const nlohmann::json object = nlohmann::json::parse(line);
      objects[object["index"].get<int>()] = object;
    }
    EXPECT_EQ(objects[1]["outcome"], "failed");
    EXPECT_EQ(objects[1]["status"], 1);
    EXPECT_EQ(objects[2]["outcome"], "interrupted");
    EXPECT_EQ(objects[2]["status"], 143);
    EXPECT_EQ(objects[2]["bytes"], nullptr);
    EXPECT_TRUE(
        std::regex_match(objects[2]["statusLines"].back().get<std::string>(),
                         std::regex(R"(Saving stopped by the user after \d+ of 1024 bytes: no file was kept!)")))
        << objects[2];
  }
}
