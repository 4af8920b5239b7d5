// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "batch/optiontable.h"

// The option lines of the help and usage texts, made from the option table.

// "  OPTION   text\n" with `text` wrapped under itself from `column`.
std::string HelpLine(const std::string& option, const std::string& text, std::size_t column);

// The help lines of the options of `groups` that `frontEnd` takes and
// `build` has, in the table's order. A row without a phrase of its own
// shares the line of the row before ("--verify, --no-verify").
std::string OptionHelpLines(FrontEnd frontEnd, const std::vector<OptionGroup>& groups, const BuildFeatures& build,
                            std::size_t column);

// The forms a usage text names: every option of `group` that `frontEnd`
// takes and `build` has; of the program's own only those that take a value
// and that every build has (the rest are in --help).
std::vector<std::string> UsageForms(FrontEnd frontEnd, OptionGroup group, const BuildFeatures& build);

// `lead` and the words after it, wrapped before `width` under the first word.
std::string WrapWords(const std::string& lead, const std::vector<std::string>& words, std::size_t width);
