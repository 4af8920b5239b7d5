// SPDX-License-Identifier: MIT
// Several boards in one run (--device=LIST) and the JSON report, through
// the real program on a folder bench and, for the requests each board
// gets, in this process on a bench with a log.
#include <gtest/gtest.h>

#include <set>

#include "batchrig.h"
#include "platform/os/resulttext.h"
#include "platform/sim/bench.h"
#include "programrun.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Runs batch operations on several simulated boards and checks exit status, output, files and
// board contents. The ParallelBoards tests start the program on a folder bench made by SetUp; a
// test that changes the bench reads its description, alters it and writes it back before the run.
// The ParallelBoardsRequests tests use a BatchRig instead, whose bench log tells which board each
// request went to and whose files are held in a map. Lines of different boards may come in any
// order, so the tests sort them or file them by index.
Bytes Head(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)); }

// The lines are taken by value, so the caller's order survives for other checks.
Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class ParallelBoards : public ::testing::Test {
 protected:
  void SetUp() override { folder.MakeBench(); }
  BenchFolder folder;
};

}  // namespace

TEST_F(ParallelBoards, EachBoardSavesItsOwnFileAndAFailureStopsOnlyItsBoard) {
  nlohmann::json description = folder.Description();
  // The middle board is the one to fail, so the test sees that boards on either side of it still
  // finish.
  description["boards"][1]["faults"]["failKinds"] = {"BoardRead"};
  folder.Describe(description);

  // The pattern has no extension, yet the files looked for below end in .bin: the program adds it.
  const ProgramResult r = folder.Batch({"--device=all", "--size=256", "--save=" + folder.Path("b{index}-{device}")});
  // One failed board is enough for exit status 1, though the other two succeeded.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(folder.Read(folder.Path("b0-5231.bin")), Head(folder.BoardImage(0), 256));
  EXPECT_EQ(folder.Read(folder.Path("b2-4146.bin")), Head(folder.BoardImage(2), 256));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("b1-5208.bin")));

  const Lines out = BatchRig::Lines(r.out);
  // Three boards with two progress lines each, then one result line for each board, make nine. The
  // slices below need this count, hence ASSERT.
  ASSERT_EQ(out.size(), 9u) << r.out;
  // The boards' lines come as they happen; each board's own are in order.
  EXPECT_EQ(Sorted(Lines(out.begin(), out.begin() + 6)),
            Sorted({"[0] Reading from Board-EEPROM...", "[0] Board EEPROM content successfully stored to file!",
                    "[1] Reading from Board-EEPROM...", "[1] Reading out Board EEPROM content failed!!!",
                    "[2] Reading from Board-EEPROM...", "[2] Board EEPROM content successfully stored to file!"}));
  // The result lines are compared unsorted: they come after all progress and in the order of the
  // devices.
  EXPECT_EQ(Lines(out.begin() + 6, out.end()), (Lines{"[0] 5231: succeeded (exit 0), " + folder.Path("b0-5231.bin"),
                                                      "[1] 5208: failed (exit 1), " + folder.Path("b1-5208.bin"),
                                                      "[2] 4146: succeeded (exit 0), " + folder.Path("b2-4146.bin")}));
  // 0x80004005 is E_FAIL. Its text is asked of the same function the test links, so the wording is
  // not fixed here.
  EXPECT_EQ(BatchRig::Lines(r.err),
            Lines{"[1] quillon: ReadBoardEEPROM: Access-read to Board-EEPROM failed HRESULT 0x80004005: " +
                  SystemTextOf(E_FAIL)});
}

// Two boards of one kind: a name from {device} is the same for both, and
// neither may write it.
TEST_F(ParallelBoards, TwoBoardsNeverWriteOneFile) {
  nlohmann::json description = folder.Description();
  // The twin keeps the device ID of board 0 but gets image files of its own, or both boards would
  // share one EEPROM file. Added at the end, it becomes device 3.
  nlohmann::json twin = description["boards"][0];
  twin["boardImage"] = "twin.bin";
  twin["dspImage"] = "twin-dsp.bin";
  description["boards"].push_back(twin);
  folder.Describe(description);
  folder.Write(folder.Bench() + "/twin.bin", Head(folder.BoardImage(0), 1024));
  folder.Write(folder.Bench() + "/twin-dsp.bin", Bytes(32768, 0xFF));
  Bytes image = Head(folder.BoardImage(0), 1024);
  // The flipped byte makes the image differ from both boards, so a board that was programmed after
  // all would show in the comparisons with before.
  image[100] ^= 0xFF;  // outside the header and the START block
  folder.Write(folder.Path("image.bin"), image);

  // The clash is in --save= in the first run and in --backup= in the second. The option with the
  // clashing name has to stand last, because the check of the message takes it from
  // operation.back().
  const std::vector<std::vector<std::string>> runs = {
      {"--save=" + folder.Path("x{device}")},
      {"--program=" + folder.Path("image.bin"), "--backup=" + folder.Path("x{device}")},
  };
  for (const std::vector<std::string>& operation : runs) {
    SCOPED_TRACE(operation.front());
    std::filesystem::remove(folder.Path("x5231.bin"));
    // The twin was written with the same 1024 bytes, so this one copy serves to check both boards.
    const Bytes before = Head(folder.BoardImage(0), 1024);
    std::vector<std::string> args = {"--device=0,3", "--size=1k"};
    args.insert(args.end(), operation.begin(), operation.end());
    const ProgramResult r = folder.Batch(args);
    EXPECT_EQ(r.status, 2);
    // Cutting after the first "=" leaves the bare option, "--save=" or "--backup=", as the message
    // names it.
    EXPECT_NE(r.err.find(" of device 0 and " + operation.back().substr(0, operation.back().find('=') + 1)),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" of device 3 name one file, " + folder.Path("x5231.bin") + "; nothing was touched"),
              std::string::npos)
        << r.err;
    // Found before either board began.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("x5231.bin")));
    EXPECT_EQ(Head(folder.BoardImage(0), 1024), before);
    EXPECT_EQ(Head(folder.BoardImage(3), 1024), before);
  }
}

// The file layer's reason belongs to the board whose operation met it.
TEST_F(ParallelBoards, AFileFaultIsTheLineOfItsBoard) {
  // Board 0's folder is missing: its temporary file cannot be made.
  std::filesystem::create_directory(folder.Path("m2"));
  const std::string reason = "quillon: " + folder.Path("m0") + ": No such file or directory";
  // The placeholder is in the folder part here: board 0 looks for m0, which does not exist, and
  // board 2 finds m2.
  const ProgramResult lines =
      folder.Batch({"--device=0,2", "--size=256", "--save=" + folder.Path("m{index}") + "/a.bin"});
  EXPECT_EQ(lines.status, 1);
  // Searching for both lines as one text also proves that they stand together, the reason before
  // the general message, with no line of board 2 between them.
  EXPECT_NE(lines.err.find("[0] " + reason + "\n[0] quillon: File can't be created\n"), std::string::npos) << lines.err;

  // Without --device= the run takes device 0. In JSON the messages carry no "[0]" prefix.
  const ProgramResult json = folder.Batch({"--json", "--size=256", "--save=" + folder.Path("m0") + "/a.bin"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(nlohmann::json::parse(json.out)["messages"],
            nlohmann::json::array({reason, "quillon: File can't be created"}));
}

TEST_F(ParallelBoards, JsonLinesParseBackWithTheirKeys) {
  Bytes image = Head(folder.BoardImage(2), 256);
  // The image is board 2's own but for the low four bits of byte 200, so exactly one difference is
  // to be found, and the same XOR gives the board's byte back.
  image[200] ^= 0x0F;
  folder.Write(folder.Path("image.bin"), image);
  const ProgramResult r =
      folder.Batch({"--json", "--device=0,2", "--size=256", "--compare=" + folder.Path("image.bin")});
  EXPECT_EQ(r.status, 1);  // board 0 refuses the class-2 image, board 2 differs
  // The boards' objects may be printed in either order, so they are filed under their index before
  // any is looked at.
  std::map<int, nlohmann::json> byIndex;
  for (const std::string& line : BatchRig::Lines(r.out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    byIndex[object.at("index").get<int>()] = object;
  }
  ASSERT_EQ(byIndex.size(), 2u) << r.out;
  const nlohmann::json& refused = byIndex[0];
  EXPECT_EQ(refused["deviceId"], "5231");
  EXPECT_EQ(refused["operation"], "compare");
  EXPECT_EQ(refused["outcome"], "failed");
  EXPECT_EQ(refused["status"], 1);
  // The file was refused before any byte was compared, so the mismatch and the byte count below
  // are null rather than zero.
  EXPECT_EQ(refused["messages"], nlohmann::json::array({"Error: This is not a valid BSL file, flashing canceled!"}));
  EXPECT_TRUE(refused["mismatch"].is_null());
  EXPECT_TRUE(refused["bytes"].is_null());

  const nlohmann::json& differs = byIndex[2];
  EXPECT_EQ(differs["deviceId"], "4146");
  EXPECT_EQ(differs["file"], folder.Path("image.bin"));
  EXPECT_EQ(differs["statusLines"], nlohmann::json::array({"Comparing the Board-EEPROM with the file...",
                                                           "Board-EEPROM content differs from the file!"}));
  // "expected" is the byte of the file and "found" the byte of the board.
  EXPECT_EQ(differs["mismatch"],
            (nlohmann::json{{"address", 200}, {"expected", image[200]}, {"found", image[200] ^ 0x0F}, {"count", 1}}));
  EXPECT_GE(differs["durationMs"].get<int>(), 0);
  // contains is also true for a key whose value is null, so this asks that the key be written, not
  // that it hold something.
  for (const char* key : {"index", "deviceId", "operation", "outcome", "status", "bytes", "file", "statusLines",
                          "output", "messages", "mismatch", "durationMs"})
    EXPECT_TRUE(differs.contains(key)) << key;

  // One board, its result in "output" and no status line of its own.
  const ProgramResult ids = folder.Batch({"--json", "--device=2", "--read-ids"});
  EXPECT_EQ(ids.status, 0);
  const nlohmann::json object = nlohmann::json::parse(ids.out);
  EXPECT_EQ(object["index"], 2);
  EXPECT_EQ(object["output"], nlohmann::json::array({"Vendor ID 7A19, Board ID 4146"}));
  EXPECT_EQ(object["outcome"], "succeeded");

  // The device of the run, not the last one the list went through; none
  // for an index beyond the bench.
  const std::pair<std::vector<std::string>, nlohmann::json> devices[] = {
      {{"--list"}, "5231"}, {{"--device=1", "--list"}, "5208"}, {{"--device=5", "--read-ids"}, nullptr}};
  // The nullptr of the last pair becomes a JSON null. Even a run whose device does not exist must
  // print an object that parses.
  for (const auto& [args, deviceId] : devices) {
    std::vector<std::string> all = {"--json"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramResult listed = folder.Batch(all);
    EXPECT_EQ(nlohmann::json::parse(listed.out)["deviceId"], deviceId) << listed.out;
  }

  // No board: the inspection's lines in "output", no index.
  const ProgramResult inspect = folder.Run({"--batch", "--json", "--inspect=" + folder.Path("image.bin")});
  EXPECT_EQ(inspect.status, 0);
  const nlohmann::json inspected = nlohmann::json::parse(inspect.out);
  EXPECT_TRUE(inspected["index"].is_null());
  EXPECT_EQ(inspected["operation"], "inspect");
  EXPECT_EQ(inspected["file"], folder.Path("image.bin"));
  EXPECT_EQ(inspected["output"].size(), 6u) << inspect.out;
}

TEST(ParallelBoardsRequests, EachRunTalksToItsOwnBoardOnly) {
  BatchRig rig(DefaultBoards());
  // Each image comes from the board it is meant for, as an image of another board class would be
  // refused. Board 0 gets one too, though no run here should ask for it.
  for (std::size_t i = 0; i < 3; ++i)
    rig.files.files["/image" + std::to_string(i) + ".bin"] = Head(rig.bench.GetBoard(i).BoardEeprom(), 256);
  EXPECT_EQ(rig.Run({"--device=1,2", "--size=256", "--program=/image{index}.bin"}), kBatchSucceeded) << rig.err.str();
  std::set<int> boards;
  // The set shows both faults at once: a request to board 0 would add a 0, and a board left out
  // would be missing.
  for (const sim::LogEntry& entry : rig.bench.GetLog().Requests()) boards.insert(entry.board);
  EXPECT_EQ(boards, (std::set<int>{1, 2}));

  // One board alone, not the first: nothing reaches board 0 either (no
  // firmware read of the first device at start-up).
  rig.bench.GetLog().Clear();
  EXPECT_EQ(rig.Run({"--device=2", "--size=256", "--save=/two.bin"}), kBatchSucceeded) << rig.err.str();
  for (const sim::LogEntry& entry : rig.bench.GetLog().Requests()) EXPECT_EQ(entry.board, 2);
}

TEST(ParallelBoardsRequests, AListBeyondTheBenchIsAUsageErrorBeforeAnyWork) {
  BatchRig rig(DefaultBoards());
  // Devices 1 and 2 exist and only 3 does not, yet the whole list is refused; the empty file map
  // below shows that neither of the two was saved.
  EXPECT_EQ(rig.Run({"--device=1-3", "--size=256", "--save=/b{index}.bin"}), kBatchUsageError);
  EXPECT_EQ(rig.ErrLines().front(),
            "quillon: --device=1-3: device 3 is not in the list, which holds 3 devices, indexes 0 to 2");
  EXPECT_TRUE(rig.files.files.empty());

  // Thirteen boards are one more than the limit. With "all" the number is known only from the
  // list, so the parser cannot refuse it as it does 0-99.
  BatchRig many(std::vector<sim::BoardConfig>(13, DefaultBoards()[2]));
  EXPECT_EQ(many.Run({"--device=all", "--size=256", "--save=/b{index}.bin"}), kBatchUsageError);
  EXPECT_EQ(many.ErrLines().front(), "quillon: --device=all: the list holds 13 devices, more than 12 at once");
  EXPECT_TRUE(many.files.files.empty());
}
