// SPDX-License-Identifier: MIT
// What a run says, through the real program: names from the boards and
// their driver stay out of file names and off the terminal as commands,
// and with --json every way a run can end gives its object.
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/batch/programrun.h"

namespace {

// Splits at line feeds. A final line feed ends the last line and adds no empty one: "a\nb\n" gives
// two lines, "a\n\nb" three, and an empty text none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    // The last line may lack its line feed. Then end is npos, and going on from end + 1 would wrap
    // to 0 and start over without end.
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Board 2 (the Corvel) named and identified by a hostile driver.
void Hostile(const BenchFolder& folder, nlohmann::json description, const std::string& name,
             const std::string& deviceId) {
  // The description is taken by value, so the caller's copy stays as it was and can serve for the
  // next name or id.
  nlohmann::json& board = description["boards"][2];
  board["name"] = name;
  std::string path = board["devicePath"];
  // The path must still contain dev_4146, as the default bench has it: without it find() gives
  // npos and replace() throws. The 8 is the length of that text.
  path.replace(path.find("dev_4146"), 8, "dev_" + deviceId);
  board["devicePath"] = path;
  folder.Describe(description);
}

}  // namespace

TEST_F(BatchProgram, ADriversNameCanNeitherForgeALineNorReachTheTerminalAsACommand) {
  // The length is given because the name holds a zero byte, at which a plain C string would end.
  // The last two bytes are U+009B in UTF-8, a control character that some terminals take as the
  // start of a command, like ESC [.
  const std::string name("Corvel\n3: forged\x1b[2J\0end\xc2\x9b", 26);
  Hostile(folder, folder.Description(), name, "4146");
  const ProgramResult r = folder.Batch({"--list"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // Three boards, three lines: the line feed inside the name must not produce a fourth that looks
  // like a board 3.
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[2], "2: Corvel\\n3: forged\\x1B[2J\\x00end\\u009B, device 4146, chip class 2, firmware -, simulated");

  // The JSON line keeps the name as it is, every byte of it escaped.
  const ProgramResult json = folder.Batch({"--list", "--json"});
  ASSERT_EQ(Lines(json.out).size(), 1u) << json.out;
  // The final line feed is left out of the check. The bytes are taken as unsigned, so that those
  // from 0x80 up print as positive numbers when the check fails.
  for (unsigned char c : json.out.substr(0, json.out.size() - 1)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
  EXPECT_EQ(nlohmann::json::parse(json.out)["output"][2],
            "2: " + name + ", device 4146, chip class 2, firmware -, simulated");
}

TEST_F(BatchProgram, ADeviceIdThatIsNoNamePartLeavesItsBoardAloneAndTheOthersWork) {
  struct Case {
    std::string deviceId;  // four characters, as a device path gives them
    std::string shown;
  };
  // Separators, dots, an escape sequence and characters that some file systems reserve. Only the
  // one with ESC is shown differently from what it is.
  const Case cases[] = {
      {"../.", "../."}, {"a/b.", "a/b."}, {"..\\a", "..\\a"}, {"4\x1b[J", "4\\x1B[J"}, {"4:1?", "4:1?"}};
  const nlohmann::json description = folder.Description();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Hostile(folder, description, "Corvel Capture 4146", c.deviceId);
    const std::vector<std::uint8_t> image = folder.BoardImage(2);
    // {device} is filled in for each board: board 1 gives s5208.bin, while board 2 has an id that
    // cannot be used. The run does the first and still ends with 1.
    const ProgramResult r = folder.Batch({"--device=1,2", "--size=256", "--save=" + folder.Path("s{device}.bin")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("[2] quillon: {device}: \"" + c.shown +
                         "\" of device 2 cannot be part of a file name; the board was not touched\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(folder.Read(folder.Path("s5208.bin")).size(), 256u);
    EXPECT_EQ(folder.BoardImage(2), image);
    // Nothing but the good board's file, in the folder or beside it.
    std::size_t files = 0;
    // The bench is a subfolder and so is not counted; each regular file adds 1.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(""))) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
    // Removed so that the next case cannot pass on the file this one left.
    std::filesystem::remove(folder.Path("s5208.bin"));
  }
}

TEST_F(BatchProgram, WithJsonEveryWayARunEndsIsOneObjectWithItsStatus) {
  // Declared outside the cases so that a setUp can leave the bench held while the program runs.
  std::unique_ptr<sim::Bench> holder;
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after --batch --json
    std::function<void()> setUp;
    int status;
    std::string message;  // the first of the object's messages
  };
  const std::string sim = folder.SimOption();
  const std::string saves = "--save=" + folder.Path("b{index}.bin");
  // The order matters at the end: the last case overwrites bench.json, after which no case could
  // use this bench. 0-12 is 13 devices and breaks the limit; 0-11 is exactly 12, passes it, and
  // fails at index 3, the first that is not there.
  const Case cases[] = {
      {"unknown option", {"--list", "--bogus"}, nullptr, 2, "quillon: unknown option --bogus"},
      {"the program's own option",
       {"--list", "--backend=usb"},
       nullptr,
       2,
       "quillon: --backend=usb: the backend is ks, i2c or sim"},
      {"more than 12 boards",
       {saves, "--device=0-12", sim},
       nullptr,
       2,
       "quillon: --device=0-12: more than 12 devices"},
      {"a list past the bench",
       {saves, "--device=0-11", sim},
       nullptr,
       2,
       "quillon: --device=0-11: device 3 is not in the list, which holds 3 devices, indexes 0 to 2"},
      {"one board past the bench",
       {"--read-ids", "--device=7", sim},
       nullptr,
       2,
       "quillon: --device=7: device 7 is not in the list, which holds 3 devices, indexes 0 to 2"},
      {"a bench in use",
       {"--list", sim},
       [&] {
         std::string error;
         holder = sim::Bench::OpenDir(folder.Bench(), &error);
         ASSERT_TRUE(holder) << error;
       },
       1,
       "quillon: " + folder.Bench() + ": the bench is in use by another process"},
      {"a bench description that is no JSON",
       {"--list", sim},
       [&] { folder.Write(folder.Bench() + "/bench.json", {'{'}); },
       1,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp();
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--batch", "--json"});
    const ProgramResult r = folder.Run(args);
    // Lets go of the bench, if this case held it, before the next one needs it.
    holder.reset();
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const nlohmann::json object = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(object["status"], c.status);
    EXPECT_EQ(object["outcome"], c.status == 2 ? "usage error" : "failed");
    ASSERT_FALSE(object["messages"].empty());
    // An empty message stands for a text that is not fixed here, the one for broken JSON; it only
    // has to name the file.
    if (!c.message.empty()) {
      EXPECT_EQ(object["messages"][0], c.message);
    } else {
      EXPECT_NE(object["messages"][0].get<std::string>().find("bench.json"), std::string::npos) << object.dump();
    }
  }
}

TEST_F(BatchProgram, CompareAndInspectTakeANameWithoutExtensionAsProgramDoes) {
  std::vector<std::uint8_t> image = folder.BoardImage(2);
  // Cut to the 256 bytes that --size asks for, so that the file equals the board and --compare
  // ends with 0.
  image.resize(256);
  folder.Write(folder.Path("image.bin"), image);
  for (const std::string operation : {"--compare=", "--inspect="}) {
    SCOPED_TRACE(operation);
    const ProgramResult r = folder.Batch({"--device=2", "--size=256", operation + folder.Path("image"), "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The file is given as "image"; the object must report the name with .bin, the file that was
    // really opened.
    EXPECT_EQ(nlohmann::json::parse(r.out)["file"], folder.Path("image.bin"));
  }
}
