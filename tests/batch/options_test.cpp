// SPDX-License-Identifier: MIT
// The batch command line: what it takes and what it refuses before any
// board is looked at.
#include <gtest/gtest.h>

#include "batch/options.h"

// Feeds command lines and file name patterns to the batch parser's functions directly, so no bench
// or board takes part. ParseBatchArgs either returns true and fills a BatchRequest, whose fields
// are then compared, or returns false with a message, which is compared word for word.
// ExpandPattern is tested apart from it, with IDs such as a driver might report, since a pattern
// can be filled in only once the device is known. The first test passes the same request and error
// string to several parses; the table-driven tests make new ones for each case.
TEST(BatchOptions, ValidLinesGiveTheirRequest) {
  BatchRequest r;
  std::string error;
  ASSERT_TRUE(ParseBatchArgs(
      {"--write-ids=aB12:00fF", "--device=2", "--size=4M", "--no-verify", "--verify", "--eeprom=chdec", "--yes"}, &r,
      &error))
      << error;
  EXPECT_EQ(r.operation, BatchOperation::WriteIds);
  // The IDs keep the case and the leading zeros they were typed with.
  EXPECT_EQ(r.vendorId, "aB12");
  EXPECT_EQ(r.boardId, "00fF");
  EXPECT_EQ(r.devices, std::vector<int>{2});
  EXPECT_FALSE(IsParallel(r));
  EXPECT_EQ(r.size, SizeChoice::Bytes4M);
  EXPECT_EQ(r.verify, true);  // the last of the two
  EXPECT_EQ(r.eepromKind, 1);
  // With neither --override-pci nor --no-override-pci on the line the field stays empty, which is
  // not the same as false.
  EXPECT_FALSE(r.overridePci.has_value());
  EXPECT_TRUE(r.yes);

  ASSERT_TRUE(ParseBatchArgs({"--size=123456789", "--program=a.bin", "--backup=b.bin"}, &r, &error)) << error;
  // A number that is none of the named sizes becomes Custom, with its digits kept as text. Nine
  // digits is the longest number taken; UsageErrors has the tenth refused.
  EXPECT_EQ(r.size, SizeChoice::Custom);
  EXPECT_EQ(r.customSize, "123456789");
  EXPECT_EQ(r.file, "a.bin");
  EXPECT_EQ(r.backup, "b.bin");

  // A range is expanded where it stands and the typed order is kept: 3, then 0-2 as 0, 1, 2, then
  // 7. The list is not sorted. With several devices the --save name needs a placeholder, or the
  // line would be refused.
  ASSERT_TRUE(ParseBatchArgs({"--device=3,0-2,7", "--save=b{index}-{device}.bin", "--json"}, &r, &error)) << error;
  EXPECT_EQ(r.devices, (std::vector<int>{3, 0, 1, 2, 7}));
  EXPECT_TRUE(IsParallel(r));
  EXPECT_TRUE(r.json);
  // The number of boards is unknown while parsing, so "all" is a flag of its own and counts as
  // parallel. A --program name needs no placeholder here, as several boards may read one image.
  ASSERT_TRUE(ParseBatchArgs({"--device=all", "--program=a.bin"}, &r, &error)) << error;
  EXPECT_TRUE(r.allDevices);
  EXPECT_TRUE(IsParallel(r));

  // --help and --version need no operation.
  ASSERT_TRUE(ParseBatchArgs({"--version"}, &r, &error));
  EXPECT_TRUE(r.version);
}

TEST(BatchOptions, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The faults of a device list differ: 2-1 runs backwards and "0," ends in an empty item, so both
  // get the general message, while 0-2,1 is well formed but names 1 again after the range has
  // given it. 0-99 is refused by the limit of 12, without a look at the bench.
  const Case cases[] = {
      {{}, "no operation given"},
      {{"--size=256"}, "no operation given"},
      {{"--list", "--erase"}, "one operation per run: --erase is a second"},
      {{"--list", "--list"}, "one operation per run: --list is a second"},
      {{"--list", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--list", "-v"}, "unknown option -v"},
      {{"--list", "image.bin"}, "unknown option image.bin"},
      {{"--save"}, "--save needs a value: --save=..."},
      {{"--save="}, "--save= needs a value"},
      {{"--list", "--backup="}, "--backup= needs a value"},
      {{"--list=yes"}, "unknown option --list=yes"},
      {{"--write-ids=0001:12G4"}, "The Board ID \"12G4\" is not valid: type 1 to 4 hexadecimal digits!"},
      {{"--write-ids=1234"}, "--write-ids=1234: the IDs are given as VVVV:BBBB"},
      {{"--write-ids=12345:0001"}, "The Vendor ID \"12345\" is not valid: type 1 to 4 hexadecimal digits!"},
      {{"--list", "--device=-1"},
       "--device=-1: the device is an index in the list (0, 1, ...), a list (0,2 or 0-2) or all"},
      {{"--list", "--device=x"},
       "--device=x: the device is an index in the list (0, 1, ...), a list (0,2 or 0-2) or all"},
      {{"--read-ids", "--device=2-1"},
       "--device=2-1: the device is an index in the list (0, 1, ...), a list (0,2 or 0-2) or all"},
      {{"--read-ids", "--device=0,"},
       "--device=0,: the device is an index in the list (0, 1, ...), a list (0,2 or 0-2) or all"},
      {{"--read-ids", "--device=0-2,1"}, "--device=0-2,1: device 1 is listed twice"},
      {{"--read-ids", "--device=0-99"}, "--device=0-99: more than 12 devices"},
      {{"--list", "--device=0,1"},
       "--device= with several devices is for the operations on boards, not --list or --inspect"},
      {{"--save=same.bin", "--device=0,1"},
       "--save=same.bin: with several devices the name needs {index}, {device} or {board-id}"},
      {{"--program=a.bin", "--backup=old.bin", "--device=all"},
       "--backup=old.bin: with several devices the name needs {index}, {device} or {board-id}"},
      {{"--list", "--eeprom=dsp"}, "--eeprom=dsp: the EEPROM is board or chdec"},
      // The dialog's edit would cut a tenth digit or read a sign.
      {{"--list", "--size=1234567890"},
       "--size=1234567890: the size is 256, 512, 1k, 4M or a number of bytes of up to 9 digits"},
      {{"--list", "--size=-5"}, "--size=-5: the size is 256, 512, 1k, 4M or a number of bytes of up to 9 digits"},
      {{"--list", "--size=1K"}, "--size=1K: the size is 256, 512, 1k, 4M or a number of bytes of up to 9 digits"},
      {{"--save=a.bin", "--backup=b.bin"}, "--backup= goes with --program= or --erase only"},
      {{"--program=a.bin", "--backup=a.bin"}, "--backup= names the image to program: the backup would replace it"},
      {{"--save=dir/"}, "--save=dir/: names a folder; give a file name"},
      {{"--save=/tmp/.."}, "--save=/tmp/..: names a folder; give a file name"},
      {{"--program=a.bin", "--backup=."}, "--backup=.: names a folder; give a file name"},
      {{"--erase", "--eeprom=chdec"}, "--erase works on the board EEPROM only, not with --eeprom=chdec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A new request and an empty error for each case keep a message of the case before from
    // passing for this one's.
    BatchRequest r;
    std::string error;
    EXPECT_FALSE(ParseBatchArgs(c.args, &r, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A driver's or a board's text is never a path: what could leave the
// folder, forge a line or be refused by a file system stays out of names.
TEST(BatchOptions, APlaceholderValueThatIsNoNamePartIsRefused) {
  struct Case {
    const char* pattern;
    std::string deviceId, boardId;
    const char* error;  // nullptr: accepted
  };
  // The messages show control bytes escaped: a line feed as \n, ESC as \x1B, NUL as \x00. A
  // backslash is shown as it is. The value with the NUL is built with its length of 4, since a
  // plain literal would end at the NUL, and its literal is split because "\01" would read as one
  // octal escape.
  const Case cases[] = {
      {"s{device}.bin", "../x", "D331",
       "{device}: \"../x\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{device}.bin", "..", "D331",
       "{device}: \"..\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{device}.bin", "a\\b", "D331",
       "{device}: \"a\\b\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{device}.bin", "52\n1", "D331",
       "{device}: \"52\\n1\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{board-id}.bin", "5231", "\x1b[2J",
       "{board-id}: \"\\x1B[2J\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{board-id}.bin", "5231",
       std::string("D3\0"
                   "1",
                   4),
       "{board-id}: \"D3\\x001\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{board-id}.bin", "5231", "",
       "{board-id}: \"\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{device}.bin", "52:1", "D331",
       "{device}: \"52:1\" of device 1 cannot be part of a file name; the board was not touched"},
      {"s{device}.bin", "5*31", "D331",
       "{device}: \"5*31\" of device 1 cannot be part of a file name; the board was not touched"},
      // Only a value that the name uses is looked at.
      {"s{index}.bin", "../x", "\n", nullptr},
      {"s{device}-{board-id}.bin", "5231", "D331", nullptr},
  };
  for (const Case& c : cases) {
    // The brackets make " " + deviceId a std::string first; without them two character pointers
    // would be added, which does not compile.
    SCOPED_TRACE(c.pattern + (" " + c.deviceId));
    std::string name = "untouched", error;
    EXPECT_EQ(ExpandPattern(c.pattern, 1, c.deviceId, c.boardId, &name, &error), c.error == nullptr);
    EXPECT_EQ(error, c.error ? c.error : "");
    if (c.error) {
      // A refusal must leave the caller's name as it was, so that no half-filled pattern can be
      // used as a path.
      EXPECT_EQ(name, "untouched");
    }
  }
}

TEST(BatchOptions, VersionIsTheAboutBoxLine) { EXPECT_EQ(BatchVersion(), "Quillon Version " QUILLON_VERSION); }

TEST(BatchOptions, PatternsTakeTheBoardsOwnNames) {
  std::string name, error;
  // The slash belongs to the pattern and is kept; the refusals above concern the values put in. A
  // placeholder may also occur twice, as {index} does here.
  ASSERT_TRUE(ExpandPattern("b{index}/{device}-{board-id}-{index}.bin", 2, "5231", "D331", &name, &error));
  EXPECT_EQ(name, "b2/5231-D331-2.bin");
  // Braces around an unknown word are ordinary text, not an error, and HasPlaceholder agrees.
  ASSERT_TRUE(ExpandPattern("plain{x}.bin", 2, "5231", "D331", &name, &error));
  EXPECT_EQ(name, "plain{x}.bin");
  EXPECT_FALSE(HasPlaceholder("plain{x}.bin"));
  EXPECT_TRUE(UsesBoardId("a{board-id}"));
  EXPECT_FALSE(UsesBoardId("a{device}"));
}
