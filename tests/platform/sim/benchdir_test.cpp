// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "benchdir.h"
#include "platform/sim/store.h"

namespace {

TEST_F(BenchDir, MissingFolderIsFilledWithTheDefaultBench) {
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  const auto defaults = sim::Bench::DefaultBoards();
  ASSERT_EQ(bench->BoardCount(), defaults.size());
  const json description = Description();
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    const auto& board = bench->GetBoard(i).Config();
    EXPECT_EQ(board.friendlyName, defaults[i].friendlyName);
    EXPECT_EQ(board.devicePath, defaults[i].devicePath);
    EXPECT_EQ(board.firmwareVersion, defaults[i].firmwareVersion);
    EXPECT_EQ(board.hasFirmware, defaults[i].hasFirmware);
    EXPECT_EQ(board.chdecGpio, defaults[i].chdecGpio);
    EXPECT_EQ(ReadBytes(description["boards"][i]["boardImage"]), defaults[i].boardEeprom);
    EXPECT_EQ(ReadBytes(description["boards"][i]["dspImage"]), defaults[i].dspEeprom);
  }
  EXPECT_EQ(description["boards"][0]["category"], "device-control");
  EXPECT_EQ(Monikers(*bench).size(), 3u);
}

TEST_F(BenchDir, EachWriteChangesItsBytesInTheFileAsItIsHandled) {
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  const std::string boardImage = Description()["boards"][2]["boardImage"];
  const std::string dspImage = Description()["boards"][2]["dspImage"];
  Bytes board = ReadBytes(boardImage), dsp = ReadBytes(dspImage);
  ComPtr<IKsControl> c = ControlOf(*bench, 2);
  ASSERT_EQ(BoardWrite(*c.Get(), 0x200, 2, {0xDE, 0xAD}), S_OK);
  board[0x200] = 0xDE;
  board[0x201] = 0xAD;
  EXPECT_EQ(ReadBytes(boardImage), board) << "with the control still held";
  SwitchDsp(*c.Get(), 0xFF);
  ASSERT_EQ(I2CWrite(*c.Get(), 0xA2, {0x01, 0x00}, Bytes(64, 0x5C)), S_OK);
  std::fill(dsp.begin() + 0x100, dsp.begin() + 0x140, 0x5C);
  EXPECT_EQ(ReadBytes(dspImage), dsp);
  // A write the model refuses leaves the file alone.
  EXPECT_NE(BoardWrite(*c.Get(), static_cast<std::uint32_t>(board.size()) - 1, 2, {1, 2}), S_OK);
  EXPECT_EQ(ReadBytes(boardImage), board);

  c.Reset();
  bench.reset();
  auto again = Open();
  ASSERT_TRUE(again) << error;
  // The reopened bench answers from the files: the written bytes, and its
  // last byte where the image ends.
  c = ControlOf(*again, 2);
  Bytes read;
  ASSERT_EQ(BoardRead(*c.Get(), 0x1FF, 2, &read, 4), S_OK);
  EXPECT_EQ(read, Bytes(board.begin() + 0x1FF, board.begin() + 0x203));
  ASSERT_EQ(BoardRead(*c.Get(), static_cast<std::uint32_t>(board.size()) - 1, 2, &read, 1), S_OK);
  EXPECT_EQ(read, Bytes{board.back()});
  EXPECT_NE(BoardRead(*c.Get(), static_cast<std::uint32_t>(board.size()) - 1, 2, &read, 2), S_OK);
  SwitchDsp(*c.Get(), 0xFF);
  ASSERT_EQ(I2CRead(*c.Get(), 0xA2, {0x00, 0xFF}, &read, 66), S_OK);
  EXPECT_EQ(read, Bytes(dsp.begin() + 0xFF, dsp.begin() + 0xFF + 66));
  c.Reset();
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "bench.json" || name == "bench.lock" || entry.path().extension() == ".bin")
        << "left behind: " << name;
  }
}

TEST_F(BenchDir, OneProcessAtATime) {
  auto first = Open();
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(Open());
  EXPECT_EQ(error, dir + ": the bench is in use by another process");
  first.reset();
  EXPECT_TRUE(Open()) << error;
}

// Runs that only read the boards share the bench; one that writes is alone.
TEST_F(BenchDir, ReadersShareTheBenchAndAWriterHoldsItAlone) {
  using Access = sim::Bench::Access;
  ASSERT_TRUE(Open()) << error;
  struct Case {
    Access first, second;
    bool shared;
  };
  for (const Case c :
       {Case{Access::ReadOnly, Access::ReadOnly, true}, Case{Access::ReadOnly, Access::ReadWrite, false},
        Case{Access::ReadWrite, Access::ReadOnly, false}, Case{Access::ReadWrite, Access::ReadWrite, false}}) {
    SCOPED_TRACE(std::to_string(c.first == Access::ReadWrite) + std::to_string(c.second == Access::ReadWrite));
    const auto first = sim::Bench::OpenDir(dir, &error, c.first);
    ASSERT_TRUE(first) << error;
    error.clear();
    EXPECT_EQ(sim::Bench::OpenDir(dir, &error, c.second) != nullptr, c.shared) << error;
    if (!c.shared) {
      EXPECT_EQ(error, dir + ": the bench is in use by another process");
    }
  }
}

// The hold is on the bench itself: no file of it, removed, lets a second
// process in, and a refused folder keeps exactly what it held.
TEST_F(BenchDir, RemovingAFileLetsNoSecondProcessInAndARefusalLeavesNoFile) {
  const auto first = Open();
  ASSERT_TRUE(first) << error;
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  std::error_code ec;
  fs::remove(Path("bench.json"), ec);  // refused on Windows, where the hold keeps it
  const std::vector<std::string> held = names();
  EXPECT_FALSE(Open());
  EXPECT_EQ(error, dir + ": the bench is in use by another process");
  EXPECT_EQ(names(), held);
}

// Two processes making a bench in one empty folder at once: the second is
// refused and makes nothing, and the first leaves no file of its hold.
TEST_F(BenchDir, ABenchBeingMadeKeepsEveryOtherProcessOut) {
  fs::create_directories(dir);
  auto maker = sim::Store::Lock(dir, true, &error);  // has looked, and not yet written
  ASSERT_TRUE(maker) << error;
  for (const auto access : {sim::Bench::Access::ReadOnly, sim::Bench::Access::ReadWrite}) {
    EXPECT_FALSE(sim::Bench::OpenDir(dir, &error, access));
    EXPECT_EQ(error, dir + ": the bench is in use by another process");
  }
  EXPECT_FALSE(fs::exists(Path("bench.json")));
  maker.reset();
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(Open()) << error;
}

// Names that differ are one file through a link: two EEPROMs in one file.
TEST_F(BenchDir, AnImageThatIsAnotherFileOfTheBenchIsRefused) {
  ASSERT_TRUE(Open()) << error;
  const json d = Description();
  const std::string board0 = Path(d["boards"][0]["boardImage"]), board1 = Path(d["boards"][1]["boardImage"]);
  struct Case {
    const char* name;
    std::function<void()> link;
    std::string fault;
  };
  const Case cases[] = {
      {"a hard link to another board's image", [&] { fs::create_hard_link(board0, board1); },
       ": boards[1].boardImage: names the same file as boards[0].boardImage"},
      // On Windows the hold on the description keeps the image from opening.
      {"a hard link to the description", [&] { fs::create_hard_link(Path("bench.json"), board1); },
#ifdef _WIN32
       ": boards[1].boardImage: " + board1 + ": "},
#else
       ": boards[1].boardImage: names the same file as bench.json"},
#endif
#ifndef _WIN32
      {"a symbolic link to another board's image", [&] { fs::create_symlink(board0, board1); },
       ": boards[1].boardImage: names the same file as boards[0].boardImage"},
#endif
  };
  const Bytes image = ReadBytes(d["boards"][1]["boardImage"]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(board1);
    c.link();
    EXPECT_FALSE(Open());
    EXPECT_EQ(error.rfind(Path("bench.json") + c.fault, 0), 0u) << error;
    fs::remove(board1);
    WriteText(d["boards"][1]["boardImage"], std::string(image.begin(), image.end()));
  }
  EXPECT_TRUE(Open()) << error;
}

TEST_F(BenchDir, ANewBenchIsMadeOnlyInAnEmptyFolder) {
  fs::create_directories(dir);
  WriteText("notes.txt", "mine");
  WriteText("board0-5231.bin", "also mine");
  EXPECT_FALSE(Open());
  EXPECT_EQ(error, dir +
                       ": holds board0-5231.bin, notes.txt but no bench.json; a new bench is made only in an "
                       "empty folder");
  EXPECT_EQ(ReadBytes("notes.txt"), Bytes({'m', 'i', 'n', 'e'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no lock file left";
  EXPECT_FALSE(fs::exists(Path("bench.json")));

  fs::remove(Path("notes.txt"));
  fs::remove(Path("board0-5231.bin"));
  WriteText(".bench.json.123456.tmp", "{\"boards\": [");  // an earlier run ended hard
  ASSERT_TRUE(Open()) << error;
}

TEST_F(BenchDir, LeftoversOfEarlierRunsGoAndNothingElse) {
  ASSERT_TRUE(Open()) << error;
  const std::string image = Description()["boards"][0]["boardImage"];
  const std::vector<std::string> leftovers = {".bench.json.42.tmp", "." + image + ".999999.tmp"};
  const std::vector<std::string> kept = {".bench.json.x.tmp", "." + image + ".tmp", "other.tmp", ".notes.1.tmp"};
  for (const auto& name : leftovers) WriteText(name, "partial");
  for (const auto& name : kept) WriteText(name, "keep");
  ASSERT_TRUE(Open()) << error;
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(Path(name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
}

TEST_F(BenchDir, DescriptionSetsCategoriesCountsAndFaults) {
  ASSERT_TRUE(Open()) << error;
  json d = Description();
  d["boards"][0]["category"] = "video";
  d["boards"][1]["category"] = "{11111111-2222-3333-4444-555555555555}";
  d["boards"][1]["deviceCount"] = 0;
  d["boards"][2]["faults"] = {
      {"failKinds", {"BoardWrite"}}, {"failureCode", 1}, {"failRequest", 4}, {"refuseDeviceInfoList", true}};
  WriteText("bench.json", d.dump());
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  EXPECT_EQ(bench->GetBoard(0).Config().category, KSCATEGORY_VIDEO);
  EXPECT_EQ(bench->GetBoard(1).Config().deviceCount, 0);
  const sim::Faults& f = bench->GetBoard(2).GetFaults();
  EXPECT_EQ(f.failKinds, std::set<sim::RequestKind>{sim::RequestKind::BoardWrite});
  EXPECT_EQ(f.failureCode, S_FALSE);
  EXPECT_EQ(f.failRequest, 4u);
  EXPECT_TRUE(f.refuseDeviceInfoList);
  EXPECT_FALSE(f.refuseKsControl);
  EXPECT_EQ(Monikers(*bench).size(), 1u);
  EXPECT_EQ(Monikers(*bench, KSCATEGORY_VIDEO).size(), 1u);
}

// The program pauses on the bench's own clock only when the bench says so.
TEST_F(BenchDir, OnlyABenchOnVirtualTimeHandsOutItsClock) {
  auto bench = Open();
  ASSERT_TRUE(bench) << error;
  EXPECT_EQ(Description()["clock"], "real");
  EXPECT_EQ(bench->Com().VirtualTime(), nullptr);
  bench.reset();
  json d = Description();
  d["clock"] = "virtual";
  WriteText("bench.json", d.dump());
  bench = Open();
  ASSERT_TRUE(bench) << error;
  EXPECT_EQ(bench->Com().VirtualTime(), &bench->Pause());
  EXPECT_EQ(sim::Bench::Default()->Com().VirtualTime(), nullptr) << "the built-in bench keeps real time";
}

TEST_F(BenchDir, DamagedDescriptionsAreRefusedWithTheirFault) {
  struct Case {
    const char* name;
    std::function<void(BenchDir&, json&)> damage;  // edits the description or the folder
    const char* fault;
  };
  const Case cases[] = {
      {"top level not an object", [](BenchDir&, json& d) { d = json::array(); }, ": must be an object"},
      {"unknown top-level key", [](BenchDir&, json& d) { d["extra"] = 1; }, ": extra: unknown key"},
      {"boards not a list", [](BenchDir&, json& d) { d["boards"] = 3; }, ": boards: must be a list"},
      {"missing name", [](BenchDir&, json& d) { d["boards"][1].erase("name"); }, ": boards[1].name: missing"},
      {"unknown board key", [](BenchDir&, json& d) { d["boards"][0]["colour"] = "red"; },
       ": boards[0].colour: unknown key"},
      {"count as text", [](BenchDir&, json& d) { d["boards"][0]["deviceCount"] = "1"; },
       ": boards[0].deviceCount: must be a whole number"},
      {"count too big", [](BenchDir&, json& d) { d["boards"][0]["deviceCount"] = 256; },
       ": boards[0].deviceCount: must be a whole number from 0 to 255"},
      {"negative version", [](BenchDir&, json& d) { d["boards"][0]["firmwareVersion"] = -1; },
       ": boards[0].firmwareVersion:"},
      {"flag as number", [](BenchDir&, json& d) { d["boards"][0]["hasFirmware"] = 1; },
       ": boards[0].hasFirmware: must be true or false"},
      {"unknown category", [](BenchDir&, json& d) { d["boards"][2]["category"] = "audio"; },
       ": boards[2].category: must be"},
      {"bad GUID", [](BenchDir&, json& d) { d["boards"][2]["category"] = "{1234-5678}"; },
       ": boards[2].category: must be"},
      {"five registers",
       [](BenchDir&, json& d) {
         d["boards"][0]["chdecGpio"] = {1, 2, 3, 4, 5};
       },
       ": boards[0].chdecGpio: must be a list of 6"},
      {"register too big", [](BenchDir&, json& d) { d["boards"][0]["chdecGpio"][3] = 300; },
       ": boards[0].chdecGpio[3]: must be"},
      {"name going up", [](BenchDir&, json& d) { d["boards"][1]["boardImage"] = "../board.bin"; },
       ": boards[1].boardImage: must be a file name inside the bench folder"},
      {"absolute name", [](BenchDir&, json& d) { d["boards"][1]["boardImage"] = "/etc/hosts"; },
       ": boards[1].boardImage: must be a file name inside the bench folder"},
      {"name in a subfolder", [](BenchDir&, json& d) { d["boards"][0]["dspImage"] = "sub/dsp.bin"; },
       ": boards[0].dspImage: must be a file name inside"},
      {"parent folder itself", [](BenchDir&, json& d) { d["boards"][0]["dspImage"] = ".."; },
       ": boards[0].dspImage: must be a file name inside"},
      {"the description as image", [](BenchDir&, json& d) { d["boards"][0]["dspImage"] = "bench.json"; },
       ": boards[0].dspImage: must be a file name inside"},
      {"one file twice", [](BenchDir&, json& d) { d["boards"][2]["dspImage"] = d["boards"][0]["boardImage"]; },
       ": boards[2].dspImage: names the same file as boards[0].boardImage"},
      {"missing image", [](BenchDir&, json& d) { d["boards"][1]["boardImage"] = "gone.bin"; },
       ": boards[1].boardImage: "},
      {"the lock as image", [](BenchDir&, json& d) { d["boards"][1]["boardImage"] = "bench.lock"; },
       ": boards[1].boardImage: must be a file name inside"},
      {"board image over 4 MiB",
       [](BenchDir& t, json& d) { t.WriteText(d["boards"][2]["boardImage"], std::string(4 * 1024 * 1024 + 1, 'x')); },
       ": boards[2].boardImage: "},
      {"short DSP image", [](BenchDir& t, json& d) { t.WriteText(d["boards"][0]["dspImage"], std::string(100, 'x')); },
       ": boards[0].dspImage: "},
      {"empty board image", [](BenchDir& t, json& d) { t.WriteText(d["boards"][2]["boardImage"], ""); },
       ": boards[2].boardImage: "},
      {"unknown fault", [](BenchDir&, json& d) { d["boards"][0]["faults"]["explode"] = true; },
       ": boards[0].faults.explode: unknown key"},
      {"unknown kind", [](BenchDir&, json& d) { d["boards"][0]["faults"]["failKinds"] = {"BoardErase"}; },
       ": boards[0].faults.failKinds[0]: must be one of"},
      {"kinds not a list", [](BenchDir&, json& d) { d["boards"][0]["faults"]["failKinds"] = "BoardRead"; },
       ": boards[0].faults.failKinds: must be a list"},
      {"bad result code", [](BenchDir&, json& d) { d["boards"][0]["faults"]["failureCode"] = "0xZZ"; },
       ": boards[0].faults.failureCode: must be"},
      {"signed result code", [](BenchDir&, json& d) { d["boards"][0]["faults"]["failureCode"] = "0x-1"; },
       ": boards[0].faults.failureCode: must be"},
      {"result code after a space", [](BenchDir&, json& d) { d["boards"][0]["faults"]["failureCode"] = "0x 1"; },
       ": boards[0].faults.failureCode: must be"},
      {"unknown clock", [](BenchDir&, json& d) { d["clock"] = "fast"; }, ": clock: must be \"real\" or \"virtual\""},
      {"clock as flag", [](BenchDir&, json& d) { d["clock"] = true; }, ": clock: must be a text"},
  };
  ASSERT_TRUE(Open()) << error;
  const json good = Description();
  const std::string prefix = Path("bench.json") + ": ";
  for (const auto& c : cases) {
    fs::remove_all(dir);
    ASSERT_TRUE(Open()) << error;
    json d = good;
    c.damage(*this, d);
    WriteText("bench.json", d.dump());
    EXPECT_FALSE(Open()) << c.name;
    EXPECT_EQ(error.rfind(Path("bench.json") + ":", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
  }
  WriteText("bench.json", "{\"boards\": [");
  EXPECT_FALSE(Open());
  EXPECT_EQ(error, prefix + "not valid JSON");
}

}  // namespace
