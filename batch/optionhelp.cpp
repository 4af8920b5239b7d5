// SPDX-License-Identifier: MIT
#include "batch/optionhelp.h"

#include <algorithm>

namespace {

// Turns the rows of the option table into help and usage text. Rows are filtered by group, front
// end and the build's features; those left give their form and, for help, a phrase from their own
// text or their choices. HelpLine lays form and phrase out in two columns, while UsageForms
// returns bare forms, a word list of the kind WrapWords breaks into lines.
constexpr std::size_t kHelpWidth = 96;

bool Shown(const OptionRow& row, FrontEnd frontEnd, const BuildFeatures& build) {
  return (row.frontEnds & frontEnd) != 0 && build.Has(row.needs);
}

bool InGroups(const OptionRow& row, const std::vector<OptionGroup>& groups) {
  return std::find(groups.begin(), groups.end(), row.group) != groups.end();
}

bool HasChoiceHelp(const OptionRow& row) {
  return std::any_of(row.value.choices.begin(), row.value.choices.end(),
                     [](const OptionChoice& choice) { return choice.help != nullptr; });
}

// "what a (default), what b or what c" of the choices built, each phrase once.
std::string ChoicesHelp(const OptionRow& row, const BuildFeatures& build) {
  std::vector<std::string> helps;
  // The first built choice is marked as the default, so the order of the choices matters.
  for (const OptionChoice* choice : BuiltChoices(row, build))
    if (std::find(helps.begin(), helps.end(), choice->help) == helps.end())
      helps.push_back(choice->help + std::string(helps.empty() ? " (default)" : ""));
  return JoinOr(helps);
}

// A number that stands for one of a list says the list, as its form cannot.
std::string Phrase(const OptionRow& row, const BuildFeatures& build) {
  if (HasChoiceHelp(row)) return ChoicesHelp(row, build);
  std::string phrase = row.help;
  if (row.value.kind == ValueKind::Number && !row.value.choices.empty()) {
    std::vector<std::string> names;
    for (const OptionChoice& choice : row.value.choices) names.emplace_back(choice.name);
    phrase += " (" + JoinOr(names) + (row.value.unit ? std::string(" ") + row.value.unit : "") + ")";
  }
  return phrase;
}

}  // namespace

std::string HelpLine(const std::string& option, const std::string& text, std::size_t column) {
  std::string line = "  " + option + "  ";
  // An option too long for the column keeps its two trailing spaces and pushes the text right;
  // only the lines after it start at `column`.
  if (line.size() < column) line.resize(column, ' ');
  std::string lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (line.size() + (end - start) > kHelpWidth) {
      // With 30 columns used, 66 remain: the search starts at start + 66, one past the room, so a
      // space there still lets the line fill exactly 96.
      const std::size_t space = text.rfind(' ', start + (kHelpWidth - line.size()));
      if (space != std::string::npos && space > start) end = space;
    }
    lines += line + text.substr(start, end - start) + "\n";
    line = std::string(column, ' ');
    start = end + (end < text.size() ? 1 : 0);
  }
  return lines;
}

std::string OptionHelpLines(FrontEnd frontEnd, const std::vector<OptionGroup>& groups, const BuildFeatures& build,
                            std::size_t column) {
  std::string lines, forms, phrase;
  for (const OptionRow& row : OptionTable()) {
    if (!InGroups(row, groups) || !Shown(row, frontEnd, build)) continue;
    // A row without help is another form of the option before it: it joins the pending forms,
    // whose line is held back until a row with help or the end of the table.
    if (!row.help && !HasChoiceHelp(row)) {
      forms += ", " + OptionForm(row, build);
      continue;
    }
    if (!forms.empty()) lines += HelpLine(forms, phrase, column);
    forms = OptionForm(row, build);
    phrase = Phrase(row, build);
  }
  return forms.empty() ? lines : lines + HelpLine(forms, phrase, column);
}

std::vector<std::string> UsageForms(FrontEnd frontEnd, OptionGroup group, const BuildFeatures& build) {
  std::vector<std::string> forms;
  for (const OptionRow& row : OptionTable()) {
    if (row.group != group || !Shown(row, frontEnd, build)) continue;
    if (group == OptionGroup::Program && (row.value.kind == ValueKind::Flag || row.needs != Feature::None)) continue;
    forms.push_back(OptionForm(row, build));
  }
  return forms;
}

std::string WrapWords(const std::string& lead, const std::vector<std::string>& words, std::size_t width) {
  std::string text = lead;
  std::size_t length = lead.size();
  bool fresh = true;  // nothing after the lead on this line yet
  for (const std::string& word : words) {
    // Lines stay below `width`: at 70 characters and a width of 80, a word of 8 makes 79 and
    // stays, one of 9 makes 80 and wraps. A word is never split.
    if (!fresh && length + 1 + word.size() >= width) {
      text += "\n" + std::string(lead.size(), ' ');
      length = lead.size();
      fresh = true;
    }
    if (!fresh) {
      text += ' ';
      ++length;
    }
    text += word;
    length += word.size();
    fresh = false;
  }
  return text;
}
