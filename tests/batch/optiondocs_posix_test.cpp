// SPDX-License-Identifier: MIT
// The options the program's own help texts name are the options of the man
// page, the bash completion and the README's option table: none missing and
// none left over, so that a new or renamed option shows everywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/batch/programrun.h"

namespace {

using Names = std::set<std::string>;

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "--name" for each "--name" and "--name=..." in the text.
Names OptionsIn(const std::string& text) {
  Names names;
  const std::regex option("--[a-z][a-z0-9-]*");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) names.insert(it->str());
  return names;
}

// The tags of the man page's option paragraphs (.TP), both sections.
Names ManPageOptions(const std::string& page) {
  std::istringstream lines(std::regex_replace(page, std::regex(R"(\\-)"), "-"));
  std::string text, line;
  bool tag = false;
  while (std::getline(lines, line)) {
    if (tag) text += line + "\n";
    tag = line == ".TP";
  }
  return OptionsIn(text);
}

// The first cells of the README's option tables.
Names ReadmeOptions(const std::string& readme) {
  std::istringstream lines(readme);
  std::string text, line;
  while (std::getline(lines, line))
    if (line.rfind("| `--", 0) == 0) text += line.substr(0, line.find(" | ")) + "\n";
  return OptionsIn(text);
}

TEST(OptionDocs, TheManPageCompletionAndReadmeNameTheOptionsOfTheHelpTexts) {
  const BenchFolder folder;
  const ProgramResult window = folder.Run({"--help"});
  const ProgramResult batch = folder.Run({"--batch", "--help"});
  ASSERT_EQ(window.status, 0) << window.err;
  ASSERT_EQ(batch.status, 0) << batch.err;
  const Names help = OptionsIn(window.out + batch.out);
  ASSERT_GT(help.size(), 20u) << "the help texts name the options";

  const std::string root = QUILLON_SOURCE_DIR;
  const struct {
    const char* place;
    Names names;
  } places[] = {
      {"packaging/quillon.1", ManPageOptions(Text(root + "/packaging/quillon.1"))},
      {"packaging/quillon.bash-completion", OptionsIn(Text(root + "/packaging/quillon.bash-completion"))},
      {"README.md", ReadmeOptions(Text(root + "/README.md"))},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.place);
    for (const std::string& name : help) EXPECT_TRUE(p.names.count(name)) << name << " is missing";
#if QUILLON_WITH_QT && QUILLON_WITH_I2CDEV
    // A build without some provider may leave its options out of its help.
    for (const std::string& name : p.names) EXPECT_TRUE(help.count(name)) << name << " is no option of the program";
#endif
  }
}

}  // namespace
