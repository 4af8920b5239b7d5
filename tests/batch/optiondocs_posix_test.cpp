// SPDX-License-Identifier: MIT
// The man page, the bash completion and the README's option tables describe
// the options of the option table, as the packaged Linux build has them:
// every option and none besides, each with its value written as the table
// has it, so that a new, renamed or changed option shows everywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/optiontable.h"

namespace {

using Words = std::set<std::string>;

// The build the packages are made of.
BuildFeatures Linux() {
  BuildFeatures build;
  build.qt = true;
  build.i2cDev = true;
  return build;
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Words Split(const std::string& text, char separator) {
  Words words;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word, separator);)
    if (!word.empty()) words.insert(word);
  return words;
}

std::string Value(const std::string& form) {
  const std::size_t equals = form.find('=');
  return equals == std::string::npos ? "" : form.substr(equals + 1);
}

// What a document says of the options: each name with the values it shows
// ("--backend=i2c|sim" gives i2c and sim to --backend; "--batch" nothing).
struct Mentions {
  std::map<std::string, Words> values;
  std::map<std::string, bool> withValue;  // written "--name=..." somewhere

  void Add(const std::string& form) {
    const std::string name = form.substr(0, form.find('='));
    for (const std::string& value : Split(Value(form), '|')) values[name].insert(value);
    withValue[name] = withValue[name] || form.find('=') != std::string::npos;
  }
  void AddAll(const std::string& text) {
    const std::regex form(R"(--[a-z][a-z0-9-]*(=[^\s,`]*)?)");
    for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) Add(it->str());
  }
};

// ".BR \-\-size=256 | 512 | \fIBYTES\fP" as it reads: "--size=256|512|BYTES".
std::string RoffLine(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(^\.[BIR]+\s*)"), "");
  std::string joined;
  const std::regex word(R"re("([^"]*)"|(\S+))re");
  for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it)
    joined += (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
  return joined;
}

// The tags of the man page's option paragraphs (.TP), both sections.
Mentions ManPage(const std::string& page, std::vector<std::string>* synopsis) {
  Mentions mentions;
  std::istringstream lines(page);
  bool tag = false, inSynopsis = false;
  for (std::string line; std::getline(lines, line);) {
    if (tag) mentions.AddAll(RoffLine(line));
    tag = line == ".TP";
    if (line.rfind(".SH", 0) == 0) inSynopsis = line == ".SH SYNOPSIS";
    // ".RB [ \-\-sim=\fIDIR\fP ]" of the window's line.
    if (inSynopsis && line.rfind(".RB [ ", 0) == 0) synopsis->push_back(RoffLine(line));
  }
  return mentions;
}

// The first cells of the README's option tables.
Mentions Readme(const std::string& readme) {
  Mentions mentions;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("| `--", 0) == 0)
      mentions.AddAll(std::regex_replace(line.substr(0, line.find(" | ")), std::regex(R"(\\\|)"), "|"));
  return mentions;
}

// What the completion offers: the option words before and after --batch,
// and for each option the words or the kind of name it completes its value
// with ("-d", "-f", or the words of -W).
struct Completion {
  Words program, batch;
  std::map<std::string, std::string> completes;
  std::map<std::string, Words> offers;
};

Completion BashCompletion(const std::string& script) {
  Completion completion;
  std::smatch m;
  if (std::regex_search(script, m, std::regex(R"re(local options="([^"]*)")re"))) {
    for (const std::string& word : Split(std::regex_replace(m[1].str(), std::regex(R"(\s+)"), " "), ' '))
      completion.program.insert(word);
  }
  if (std::regex_search(script, m, std::regex(R"re(options\+="([^"]*)")re"))) {
    for (const std::string& word : Split(std::regex_replace(m[1].str(), std::regex(R"(\s+)"), " "), ' '))
      completion.batch.insert(word);
  }
  const std::regex arm(R"re(\n\s*(--[^)]*)\) COMPREPLY=\(\$\(compgen (-[dfW])( "([^"$]*)")?)re");
  for (std::sregex_iterator it(script.begin(), script.end(), arm), end; it != end; ++it) {
    const bool dynamic = (*it)[2] == "-W" && !(*it)[3].matched;
    for (const std::string& name : Split(std::regex_replace((*it)[1].str(), std::regex(R"([\s|]+)"), " "), ' ')) {
      completion.completes[name] = dynamic ? "" : (*it)[2].str();
      if ((*it)[4].matched) completion.offers[name] = Split((*it)[4].str(), ' ');
    }
  }
  return completion;
}

// The rows of the options the Linux build has.
std::vector<const OptionRow*> LinuxRows() {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : OptionTable())
    if (Linux().Has(row.needs)) rows.push_back(&row);
  return rows;
}

bool IsPlaceholder(const std::string& value) { return std::regex_match(value, std::regex("[A-Z:]+")); }

// The values a form names: every choice, built or not, and the argument.
Words Allowed(const OptionRow& row) {
  Words allowed = Split(row.value.argument ? row.value.argument : "", '|');
  if (row.value.kind == ValueKind::Choice)
    for (const OptionChoice& choice : row.value.choices) allowed.insert(choice.name);
  return allowed;
}

// Each document names every option of the Linux build and none besides;
// where it writes a value, the value is one the option has, and together
// its mentions name every value of the build's form.
TEST(OptionDocs, TheManPageAndReadmeDescribeTheOptionsOfTheTable) {
  const std::string root = QUILLON_SOURCE_DIR;
  std::vector<std::string> synopsis;
  const struct {
    const char* place;
    Mentions mentions;
  } places[] = {
      {"packaging/quillon.1", ManPage(Text(root + "/packaging/quillon.1"), &synopsis)},
      {"README.md", Readme(Text(root + "/README.md"))},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.place);
    Words names;
    for (const OptionRow* row : LinuxRows()) {
      names.insert(row->name);
      const auto said = p.mentions.values.find(row->name);
      const auto written = p.mentions.withValue.find(row->name);
      if (written == p.mentions.withValue.end()) {
        ADD_FAILURE() << row->name << " is missing";
        continue;
      }
      EXPECT_EQ(written->second, row->value.kind != ValueKind::Flag)
          << row->name << (written->second ? " is written with a value" : " is written without its value");
      const Words shown = said == p.mentions.values.end() ? Words() : said->second;
      const Words allowed = Allowed(*row);
      for (const std::string& value : shown) EXPECT_TRUE(allowed.count(value)) << row->name << "=" << value;
      for (const std::string& value : Split(Value(OptionForm(*row, Linux())), '|'))
        EXPECT_TRUE(shown.count(value)) << row->name << " without its value " << value;
    }
    for (const auto& [name, ignored] : p.mentions.withValue)
      EXPECT_TRUE(names.count(name)) << name << " is no option of the program";
  }
  // The window's synopsis, as the usage text has it.
  std::vector<std::string> usage;
  for (const OptionRow* row : LinuxRows())
    if (row->group == OptionGroup::Program && (row->frontEnds & kWindow) && row->value.kind != ValueKind::Flag &&
        row->needs == Feature::None)
      usage.push_back("[" + OptionForm(*row, Linux()) + "]");
  EXPECT_EQ(synopsis, usage);
}

// Completion offers every option of the Linux build, the batch ones after
// --batch, each with "=" where it takes a value, and completes a value with
// the choices the table gives it, a folder or a file.
TEST(OptionDocs, TheCompletionOffersTheOptionsOfTheTable) {
  const Completion completion =
      BashCompletion(Text(std::string(QUILLON_SOURCE_DIR) + "/packaging/quillon.bash-completion"));
  Words program, batch;
  for (const OptionRow* row : LinuxRows()) {
    SCOPED_TRACE(row->name);
    const std::string word = std::string(row->name) + (row->value.kind == ValueKind::Flag ? "" : "=");
    const bool ofBatch = row->group == OptionGroup::Operation || row->group == OptionGroup::Setting;
    (ofBatch ? batch : program).insert(word);
    if (row->value.kind == ValueKind::Flag) continue;
    Words literals;
    for (const std::string& value : Split(Value(OptionForm(*row, Linux())), '|'))
      if (!IsPlaceholder(value)) literals.insert(value);
    if (row->value.kind == ValueKind::Number)
      for (const OptionChoice& choice : row->value.choices) literals.insert(choice.name);
    const auto completes = completion.completes.find(row->name);
    const std::string argument = row->value.argument ? row->value.argument : "";
    if (!literals.empty()) {
      ASSERT_NE(completes, completion.completes.end()) << "no completion of its value";
      EXPECT_EQ(completes->second, "-W");
      EXPECT_EQ(completion.offers.at(row->name), literals);
    } else if (argument == "FILE" || argument == "DIR") {
      ASSERT_NE(completes, completion.completes.end()) << "no completion of its value";
      EXPECT_EQ(completes->second, argument == "FILE" ? "-f" : "-d");
    }
  }
  EXPECT_EQ(completion.program, program);
  EXPECT_EQ(completion.batch, batch);
  for (const auto& [name, ignored] : completion.completes)
    EXPECT_TRUE(program.count(name + "=") || batch.count(name + "=")) << name << " completes no option's value";
}

}  // namespace
