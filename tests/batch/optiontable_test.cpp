// SPDX-License-Identifier: MIT
// The option table: complete, readable by both parsers, and the source of
// both help texts in every build.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "batch/options.h"
#include "batch/optiontable.h"
#include "driver/devicepath.h"
#include "main/programoptions.h"

namespace {

using Names = std::set<std::string>;

// Checks the option table row by row, then what is derived from it: the reading of single
// arguments by ReadOption, whole program lines by ParseProgramOptions, and the help and usage
// texts. Build puts together the features of a build as plain data, so one test run covers Linux,
// Windows and a build with neither i2c-dev nor Windows. OptionLines turns a help text back into a
// set of option names, which the help test compares with sets written out by hand, so a new option
// has to be added to those as well.
BuildFeatures Build(bool qt, bool i2cDev, bool windows) {
  BuildFeatures build;
  build.qt = qt;
  build.i2cDev = i2cDev;
  build.windows = windows;
  return build;
}

TEST(OptionTable, HoldsEveryOptionOnceWithWhatItsValueNeeds) {
  const std::vector<OptionRow>& table = OptionTable();
  // This counts on Version being the last enumerator and on the values running from zero without a
  // gap. Together with the RowOf check below it shows that no option lacks its row.
  EXPECT_EQ(table.size(), static_cast<std::size_t>(Option::Version) + 1);
  Names names;
  for (const OptionRow& row : table) {
    SCOPED_TRACE(row.name);
    // The addresses are compared, so the loop must take rows by reference. If two rows had one id,
    // RowOf could return just one of them and the other would fail here.
    EXPECT_EQ(&RowOf(row.id), &row) << "one row per option";
    EXPECT_TRUE(names.insert(row.name).second) << "one name per option";
    EXPECT_TRUE(std::regex_match(row.name, std::regex("--[a-z][a-z0-9-]*")));
    EXPECT_NE(row.frontEnds, 0u);
    const OptionValue& value = row.value;
    // Each kind fixes which fields a row must fill, and so what code that reads the row may rely
    // on. The noun is needed where a value can be refused, for messages such as "the page is ...".
    switch (value.kind) {
      case ValueKind::Flag:
        EXPECT_TRUE(!value.argument && value.choices.empty());
        break;
      case ValueKind::Text:
        EXPECT_TRUE(value.argument && value.choices.empty());
        break;
      case ValueKind::Number:
        EXPECT_TRUE(value.argument && value.digits > 0 && value.noun);
        for (const OptionChoice& choice : value.choices)
          EXPECT_TRUE(IsDecimal(choice.name, value.digits)) << choice.name;
        break;
      case ValueKind::Choice:
        EXPECT_TRUE(!value.choices.empty() && value.noun);
        // A choice may also take a free number, and then needs both a digit limit and a name for
        // it. --size is such a row: it takes 1k, which is no decimal, but also a number of up to 9
        // digits.
        EXPECT_EQ(value.digits > 0, value.argument != nullptr) << "a number and its name go together";
        break;
    }
  }
  // A row without a phrase shares the line of one with a phrase.
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The phrase may stand on the row itself or on its first choice; the order of the choices
    // therefore matters here.
    const bool ownPhrase = table[i].help || (!table[i].value.choices.empty() && table[i].value.choices.front().help);
    // The first row has none before it to share a line with, so it needs a phrase. Sharing across
    // groups is refused too, as the rows would not stand together.
    EXPECT_TRUE(ownPhrase || (i > 0 && table[i - 1].group == table[i].group)) << table[i].name;
  }
}

// The boards --board= takes are the boards the driver gives a chip class.
TEST(OptionTable, TheBoardChoicesAreTheBoardsTheDriverKnows) {
  const BuildFeatures linux = Build(true, true, false);
  // Going through every four-digit number checks both directions: a board the table lacks and a
  // board the driver does not know each fail at their number.
  for (int number = 0; number <= 9999; ++number) {
    char text[12];  // room for any int, so the compiler sees no truncation
    // The padding makes 42 the text "0042", so each text has the four digits of a device ID.
    std::snprintf(text, sizeof text, "%04d", number);
    const ReadArgument read = ReadOption(std::string("--board=") + text, OptionParser::Program, linux);
    EXPECT_EQ(read.error.empty(), ChipClassFromDeviceId(text, -1) != -1) << text;
  }
}

TEST(OptionTable, EachParserReadsItsOwnOptionsAndJudgesTheirValues) {
  const BuildFeatures linux = Build(true, true, false);
  struct Case {
    const char* arg;
    OptionParser parser;
    const char* row;  // nullptr: no option of that parser
    const char* error;
  };
  const OptionParser program = OptionParser::Program, batch = OptionParser::Batch;
  // No row together with an empty error means that the argument is not this parser's, which is no
  // fault in itself. That holds for a flag given a value, such as --batch=yes, and for --list read
  // by the program parser. A row together with an error means that the option was recognised and
  // its value refused. A number may have leading zeros within its digit limit: 016 passes as a
  // page of 16, while 05231 is no board.
  const Case cases[] = {
      {"--i2c-page=016", program, "--i2c-page", ""},
      {"--i2c-page=0", program, "--i2c-page", "--i2c-page=0: the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes"},
      {"--i2c-page=1024", program, "--i2c-page",
       "--i2c-page=1024: the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes"},
      {"--i2c-page=1x", program, "--i2c-page", "--i2c-page=1x: the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes"},
      {"--board=05231", program, "--board",
       "--board=05231: the board is 5208, 5213, 5227, 5231, 4102, 4117, 4125, 4139 or 4146"},
      // Every backend is a choice, built or not; its opening says the rest.
      {"--backend=ks", program, "--backend", ""},
      {"--backend", program, "--backend", "--backend takes its value in the same token: --backend=i2c|sim"},
      {"--toolkit=", program, "--toolkit", "--toolkit=: the toolkit is qt, win32 or headless"},
      {"--trace=", program, "--trace", "--trace= names no file"},
      {"--batch=yes", program, nullptr, ""},
      {"--help", program, "--help", ""},
      {"--help", batch, "--help", ""},
      {"--list", program, nullptr, ""},
      {"--sim=bench", batch, nullptr, ""},
      {"--device", batch, "--device", "--device needs a value: --device=..."},
      {"--device=", batch, "--device", ""},  // batch's own refusal of a list
      {"--size=000000001", batch, "--size", ""},
      {"--size=1234567890", batch, "--size",
       "--size=1234567890: the size is 256, 512, 1k, 4M or a number of bytes of up to 9 digits"},
      {"--eeprom=Board", batch, "--eeprom", "--eeprom=Board: the EEPROM is board or chdec"},
      {"--no-verify=1", batch, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const ReadArgument read = ReadOption(c.arg, c.parser, linux);
    EXPECT_EQ(read.row ? std::string(read.row->name) : "", c.row ? c.row : "");
    EXPECT_EQ(read.error, c.error);
  }
}

TEST(ProgramOptions, TheDefaultBackendIsTheFirstRealOneOfTheBuild) {
  // The fourth case has i2c built and no --backend=, yet expects sim: --sim= alone is enough to
  // choose the simulated bench.
  const struct {
    BuildFeatures build;
    std::vector<const char*> args;
    const char* backend;
  } cases[] = {
      {Build(true, true, false), {"quillon"}, "i2c"},
      {Build(false, false, true), {"quillon"}, "ks"},
      {Build(false, false, false), {"quillon"}, "sim"},
      {Build(true, true, false), {"quillon", "--sim=bench"}, "sim"},
      {Build(false, false, true), {"quillon", "--backend=sim"}, "sim"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(ParseProgramOptions(static_cast<int>(c.args.size()), c.args.data(), c.build, &error).backend, c.backend);
    EXPECT_EQ(error, "");
  }
}

TEST(ProgramOptions, TakeTheirOwnAndLeaveTheRestInOrder) {
  // --batch is taken and not passed on, but --help is both noted and left in the rest, so that the
  // batch parser sees it too. The page 016 must come out as 16; read as octal it would be 14. The
  // bus and the board stay text.
  const char* const argv[] = {"quillon", "--batch",      "--list",    "--i2c-page=016",    "--i2c-bus=3",
                              "--help",  "--board=5231", "image.bin", "--toolkit=headless"};
  std::string error;
  const ProgramOptions options =
      ParseProgramOptions(static_cast<int>(std::size(argv)), argv, Build(true, true, false), &error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(options.batch);
  EXPECT_TRUE(options.help);
  EXPECT_EQ(options.i2cPage, 16u);
  EXPECT_EQ(options.i2cBus, "3");
  EXPECT_EQ(options.board, "5231");
  EXPECT_EQ(options.toolkit, "headless");
  EXPECT_EQ(options.rest, (std::vector<std::string>{"--list", "--help", "image.bin"}));
  // The first fault is the one said.
  const char* const twoFaults[] = {"quillon", "--sim=", "--backend=usb"};
  ParseProgramOptions(3, twoFaults, Build(true, true, false), &error);
  EXPECT_EQ(error, "--sim= names no folder");
}

// The options a help text names, from the start of its option lines
// ("  --verify, --no-verify  ..."), which fit 96 columns.
Names OptionLines(const std::string& help) {
  Names names;
  std::istringstream lines(help);
  // An option line has its first form right after two spaces, so a continuation line, indented
  // further, does not match. The forms end at two spaces or at the end of the line. "  --verify,
  // --no-verify  text" gives "--verify, --no-verify" as the first group, and the second pattern
  // then takes both names from it.
  const std::regex line(R"(^  (--[a-z0-9-]+(=\S+)?(, --[a-z0-9-]+)*)(  |$).*)");
  const std::regex name("--[a-z0-9-]+");
  for (std::string text; std::getline(lines, text);) {
    // The limit is for indented lines. The usage line is exempt: that of the Linux build has 97
    // characters.
    if (text.rfind("  ", 0) == 0) {
      EXPECT_LE(text.size(), 96u) << text;
    }
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    // The iterator keeps pointing into the string it walks, so the group is copied to a named
    // string; a temporary would be gone after the first step.
    const std::string forms = m[1].str();
    for (std::sregex_iterator it(forms.begin(), forms.end(), name), end; it != end; ++it) names.insert(it->str());
  }
  return names;
}

TEST(OptionHelp, EachBuildsHelpNamesTheOptionsAndChoicesItHas) {
  const Names program = {"--backend", "--toolkit", "--sim", "--trace", "--batch", "--help", "--version"};
  const Names i2c = {"--i2c-page", "--i2c-bus", "--board"};
  const Names batch = {
      "--list",         "--read-ids",        "--write-ids", "--save",   "--program", "--erase",  "--compare",
      "--inspect",      "--device",          "--json",      "--eeprom", "--size",    "--verify", "--no-verify",
      "--override-pci", "--no-override-pci", "--backup",    "--yes",    "--backend", "--sim",    "--trace",
      "--help",         "--version"};
  // The first set is taken by value, so program and batch stay as they are for the builds without
  // i2c-dev.
  const auto with = [](Names names, const Names& more) {
    names.insert(more.begin(), more.end());
    return names;
  };
  const struct {
    const char* build;
    BuildFeatures features;
    Names window, batch;
    const char* usage;
    const char* backends;
  } cases[] = {
      {"Linux", Build(true, true, false), with(program, i2c), with(batch, i2c),
       "usage: quillon [--backend=i2c|sim] [--toolkit=qt|headless] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n",
       "  --backend=i2c|sim  the boards of i2c-dev (default) or the simulated bench"},
      {"Windows", Build(false, false, true), program, batch,
       "usage: quillon [--backend=ks|sim] [--toolkit=win32|headless] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n",
       "  --backend=ks|sim   the boards' own driver (the 32-bit program) (default) or the simulated"},
      {"core", Build(false, false, false), program, batch,
       "usage: quillon [--backend=sim] [--toolkit=headless] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n",
       "  --backend=sim      the simulated bench"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.build);
    const std::string window = WindowHelp("quillon", c.features);
    EXPECT_EQ(OptionLines(window), c.window) << window;
    // rfind with position 0 looks at the start alone, so the help text has to open with the usage
    // line.
    EXPECT_EQ(window.rfind(c.usage, 0), 0u) << window;
    EXPECT_NE(window.find(c.backends), std::string::npos) << window;
    const std::string batchHelp = BatchHelp("quillon", c.features);
    EXPECT_EQ(OptionLines(batchHelp), c.batch) << batchHelp;
    // The usage names the batch options of every build, and no more.
    const std::string usage = BatchUsage("quillon", c.features);
    // The text from the first line break up to the last one is searched. Options named in the
    // first line or after the last break do not count.
    const std::string listed = usage.substr(usage.find('\n'), usage.rfind('\n') - usage.find('\n'));
    Names named;
    const std::regex name("--[a-z0-9-]+");
    for (std::sregex_iterator it(listed.begin(), listed.end(), name), end; it != end; ++it) named.insert(it->str());
    // This is the local set without the i2c options, not c.batch. The usage therefore has to be
    // the same list in the Linux build, although that build's batch help has the i2c options.
    Names expected = batch;
    expected.erase("--help");
    expected.erase("--version");
    EXPECT_EQ(named, expected) << usage;
  }
}

}  // namespace
