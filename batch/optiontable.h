// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Every option of the program, described once: its name, what its value
// is, which front end takes it, what the build needs for it and its help
// phrase. main()'s parser and batch mode's, both help texts and both usage
// texts are made from it. Every option is one token, "--name" or
// "--name=value", so that the image path stays the first argument that is
// not an option.

// What a build may have or lack.
enum class Feature { None, Qt, I2cDev, Windows };

struct BuildFeatures {
  bool qt = false;
  bool i2cDev = false;
  bool windows = false;  // the boards' own driver and the Win32 window
  bool Has(Feature feature) const;
};

// The front ends, as bits of a row: whose help names the option and whose
// run it changes.
enum FrontEnd : unsigned { kWindow = 1, kBatch = 2 };

// Where an option belongs, and with it which parser reads it.
enum class OptionGroup {
  Operation,  // batch mode's, one per run
  Setting,    // batch mode's: the dialog's settings
  Program,    // main()'s: the backend and its adapter, the toolkit, the bench, the trace, the mode
  Answer,     // both parsers': --help, --version
};

enum class ValueKind {
  Flag,    // "--name" alone; "--name=..." is no such option
  Text,    // any text; one that is empty is told `empty`, where the row has it
  Number,  // up to `digits` decimal digits, and where the row lists choices, the value of one of them
  Choice,  // one of the choices; where `digits` is set, also a decimal of up to that many digits
};

struct OptionChoice {
  const char* name;
  Feature needs = Feature::None;
  const char* help = nullptr;  // where the option's help is made of its choices'
};

struct OptionValue {
  ValueKind kind = ValueKind::Flag;
  const char* argument = nullptr;  // "FILE"; of a Choice: what a number stands for
  std::vector<OptionChoice> choices;
  std::size_t digits = 0;
  const char* noun = nullptr;  // a wrong value is told "NOUN is CHOICES UNIT"
  const char* unit = nullptr;
  const char* empty = nullptr;  // Text: "names no folder"; none: the front end judges an empty one
};

enum class Option {
  List,
  ReadIds,
  WriteIds,
  Save,
  Program,
  Erase,
  Compare,
  Inspect,
  Device,
  Json,
  Eeprom,
  Size,
  Verify,
  NoVerify,
  OverridePci,
  NoOverridePci,
  Backup,
  Yes,
  Backend,
  I2cPage,
  I2cBus,
  Board,
  Toolkit,
  Sim,
  Trace,
  Batch,
  Help,
  Version,
};

struct OptionRow {
  Option id;
  const char* name;  // "--save"
  OptionGroup group;
  unsigned frontEnds;  // FrontEnd bits
  Feature needs;       // a build without it leaves the option out of its help
  OptionValue value;
  const char* help;  // none: on the help line of the row before, or, with choices, made of theirs
};

// In the order the help texts name them.
const std::vector<OptionRow>& OptionTable();
const OptionRow& RowOf(Option id);

enum class OptionParser { Program, Batch };

// One argument as `parser` reads it.
struct ReadArgument {
  const OptionRow* row = nullptr;  // none: not an option of this parser
  std::string value;               // after the "="
  std::string error;               // a usage error: the value is missing or wrong
};
ReadArgument ReadOption(const std::string& arg, OptionParser parser, const BuildFeatures& build);

// What a wrong value of a Number or Choice row is told: "the EEPROM is
// board or chdec". It names every choice, built or not.
std::string Refusal(const OptionValue& value);

// "--backend=i2c|sim", "--size=256|512|1k|4M|BYTES", "--list": the option
// as this build's usage and help show it, and as it is typed.
std::string OptionForm(const OptionRow& row, const BuildFeatures& build);

// The row's choices that `build` has, in order: the first is the default.
std::vector<const OptionChoice*> BuiltChoices(const OptionRow& row, const BuildFeatures& build);
const char* DefaultChoice(const OptionRow& row, const BuildFeatures& build);

// 1 to `maxDigits` decimal digits, nothing else.
bool IsDecimal(const std::string& text, std::size_t maxDigits);

// "a, b or c".
std::string JoinOr(const std::vector<std::string>& items);
