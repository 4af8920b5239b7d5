// SPDX-License-Identifier: MIT
#include "batch/optiontable.h"

#include <algorithm>
#include <cctype>

namespace {

// Holds the option table and answers questions about it for the parsers and the help texts. Small
// builders fill the value description of each row, and the table is built once and then only read.
// ReadOption finds the row that a given parser may read, checks that a value is present exactly
// when the row takes one, and lets Judge test it against the row's kind. OptionForm, BuiltChoices
// and DefaultChoice work from the same rows, narrowed to what a build has, whereas Judge and
// Refusal consider each listed choice.
OptionValue Flag() { return {}; }

// Without `empty`, as for --device and --write-ids, an empty value passes Judge; batch mode's
// parser then refuses it with its own message.
OptionValue Text(const char* argument, const char* empty = nullptr) {
  OptionValue value;
  value.kind = ValueKind::Text;
  value.argument = argument;
  value.empty = empty;
  return value;
}

// Choices given here must be decimal text, because IsNumber converts their names. `noun` must not
// be null, since Refusal makes a string of it; `unit` may be.
OptionValue Number(const char* argument, std::size_t digits, std::vector<OptionChoice> choices, const char* noun,
                   const char* unit = nullptr) {
  OptionValue value;
  value.kind = ValueKind::Number;
  value.argument = argument;
  value.digits = digits;
  value.choices = std::move(choices);
  value.noun = noun;
  value.unit = unit;
  return value;
}

// Leaves `digits` at 0, which is what limits the value to the listed names.
OptionValue Choice(std::vector<OptionChoice> choices, const char* noun) {
  OptionValue value;
  value.kind = ValueKind::Choice;
  value.choices = std::move(choices);
  value.noun = noun;
  return value;
}

// One of the choices, or a number of `unit` of up to `digits` digits.
OptionValue ChoiceOrNumber(std::vector<OptionChoice> choices, const char* noun, const char* argument,
                           std::size_t digits, const char* unit) {
  // The kind stays Choice. A `digits` above 0 is the sign by which Judge, Refusal and OptionForm
  // also allow a number, and the latter two then use `unit` and `argument` without a null test, so
  // both must be given.
  OptionValue value = Choice(std::move(choices), noun);
  value.argument = argument;
  value.digits = digits;
  value.unit = unit;
  return value;
}

constexpr unsigned kBoth = kWindow | kBatch;
constexpr const char* kNeedsValue = "needs a value";

// Built on the first call and unchanged afterwards, so pointers to its rows, such as
// ReadArgument::row, stay valid while the program runs. The order carries meaning: a row without
// help or choices, such as --no-verify, must stay right behind the row whose help line it shares,
// and the order of a row's choices decides its default.
const std::vector<OptionRow>& Table() {
  static const std::vector<OptionRow> table = {
      {Option::List, "--list", OptionGroup::Operation, kBatch, Feature::None, Flag(),
       "the capture devices: index, name, device ID, chip class, firmware (and \"simulated\" on the simulated "
       "bench)"},
      {Option::ReadIds, "--read-ids", OptionGroup::Operation, kBatch, Feature::None, Flag(),
       "the board's vendor and board IDs"},
      {Option::WriteIds, "--write-ids", OptionGroup::Operation, kBatch, Feature::None, Text("VVVV:BBBB"),
       "writes new vendor and board IDs (1 to 4 hexadecimal digits each)"},
      {Option::Save, "--save", OptionGroup::Operation, kBatch, Feature::None, Text("FILE", kNeedsValue),
       "saves the selected EEPROM to FILE"},
      {Option::Program, "--program", OptionGroup::Operation, kBatch, Feature::None, Text("FILE", kNeedsValue),
       "programs the selected EEPROM from FILE"},
      {Option::Erase, "--erase", OptionGroup::Operation, kBatch, Feature::None, Flag(),
       "erases the board EEPROM (chip class 1 boards)"},
      {Option::Compare, "--compare", OptionGroup::Operation, kBatch, Feature::None, Text("FILE", kNeedsValue),
       "compares the range programming FILE would write with the selected EEPROM; writes nothing (exit 1: they "
       "differ)"},
      {Option::Inspect, "--inspect", OptionGroup::Operation, kBatch, Feature::None, Text("FILE", kNeedsValue),
       "what FILE is and what programming would do with it on each chip class and the channel decoder; needs no "
       "board"},

      {Option::Device, "--device", OptionGroup::Setting, kBatch, Feature::None, Text("N|LIST|all"),
       "the device at index N of the list (default 0), or several at once (0,2 or 0-2, or all): one run each, "
       "lines prefixed \"[N] \", the worst exit status; --save= and --backup= name one file each with {index}, "
       "{device} or {board-id}"},
      {Option::Json, "--json", OptionGroup::Setting, kBatch, Feature::None, Flag(),
       "one JSON object per board on standard output in place of the status lines"},
      {Option::Eeprom, "--eeprom", OptionGroup::Setting, kBatch, Feature::None,
       Choice({{"board"}, {"chdec"}}, "the EEPROM"), "board configuration or channel decoder EEPROM"},
      // The custom size edit takes nine characters; more would be cut silently.
      {Option::Size, "--size", OptionGroup::Setting, kBatch, Feature::None,
       ChoiceOrNumber({{"256"}, {"512"}, {"1k"}, {"4M"}}, "the size", "BYTES", 9, "bytes"), "the board EEPROM size"},
      {Option::Verify, "--verify", OptionGroup::Setting, kBatch, Feature::None, Flag(),
       "read back and compare after programming"},
      {Option::NoVerify, "--no-verify", OptionGroup::Setting, kBatch, Feature::None, Flag(), nullptr},
      {Option::OverridePci, "--override-pci", OptionGroup::Setting, kBatch, Feature::None, Flag(),
       "write the PCI configuration space too (only where the dialog lets the box be changed)"},
      {Option::NoOverridePci, "--no-override-pci", OptionGroup::Setting, kBatch, Feature::None, Flag(), nullptr},
      {Option::Backup, "--backup", OptionGroup::Setting, kBatch, Feature::None, Text("FILE", kNeedsValue),
       "with --program or --erase: saves the EEPROM to FILE first and touches nothing when that fails"},
      {Option::Yes, "--yes", OptionGroup::Setting, kBatch, Feature::None, Flag(),
       "answers the program's question with OK (default: Cancel)"},

      // The real boards first: the simulated bench is never taken for them
      // unless this build has no way to real ones.
      {Option::Backend, "--backend", OptionGroup::Program, kBoth, Feature::None,
       Choice({{"ks", Feature::Windows, "the boards' own driver (the 32-bit program)"},
               {"i2c", Feature::I2cDev, "the boards of i2c-dev"},
               {"sim", Feature::None,
                "the simulated bench (default with --sim=DIR; the window and --list then say \"simulated\")"}},
              "the backend"),
       nullptr},
      {Option::I2cPage, "--i2c-page", OptionGroup::Program, kBoth, Feature::I2cDev,
       Number("BYTES", 3, {{"1"}, {"2"}, {"4"}, {"8"}, {"16"}, {"32"}, {"64"}, {"128"}, {"256"}}, "the page", "bytes"),
       "with --backend=i2c: the board EEPROM's page, by default from its size"},
      {Option::I2cBus, "--i2c-bus", OptionGroup::Program, kBoth, Feature::I2cDev, Text("N", "names no adapter"),
       "with --backend=i2c: only adapter N (or /dev/i2c-N, or its name), whatever registered it (default: the "
       "adapters of PCI boards); --batch --list says which adapters were considered"},
      {Option::Board, "--board", OptionGroup::Program, kBoth, Feature::I2cDev,
       Number("MODEL", 4, {{"5208"}, {"5213"}, {"5227"}, {"5231"}, {"4102"}, {"4117"}, {"4125"}, {"4139"}, {"4146"}},
              "the board"),
       "with --i2c-bus=: the board on that adapter by PCI device ID, when its parent is not the board's PCI "
       "device"},
      {Option::Toolkit, "--toolkit", OptionGroup::Program, kWindow, Feature::None,
       Choice({{"qt", Feature::Qt, "the window"},
               {"win32", Feature::Windows, "the window"},
               {"headless", Feature::None, "none: then only an IMAGE.bin does anything"}},
              "the toolkit"),
       nullptr},
      {Option::Sim, "--sim", OptionGroup::Program, kBoth, Feature::None, Text("DIR", "names no folder"),
       "a persistent simulated bench in DIR"},
      {Option::Trace, "--trace", OptionGroup::Program, kBoth, Feature::None, Text("FILE", "names no file"),
       "every driver request and its result, written to FILE"},
      {Option::Batch, "--batch", OptionGroup::Program, kWindow, Feature::None, Flag(),
       "no window: one operation, as the further options say"},

      {Option::Help, "--help", OptionGroup::Answer, kBoth, Feature::None, Flag(), "this text; the version"},
      {Option::Version, "--version", OptionGroup::Answer, kBoth, Feature::None, Flag(), nullptr},
  };
  return table;
}

// The group alone decides, not `frontEnds`. --sim, for example, has the batch bit and so appears
// in batch help, yet only main()'s parser reads it.
bool ReadBy(const OptionRow& row, OptionParser parser) {
  switch (row.group) {
    case OptionGroup::Operation:
    case OptionGroup::Setting:
      return parser == OptionParser::Batch;
    case OptionGroup::Program:
      return parser == OptionParser::Program;
    // Both parsers read --help and --version, so this group falls through to true.
    case OptionGroup::Answer:
      break;
  }
  return true;
}

// The match is exact, so "1K" is not "1k". A choice the build lacks still counts as valid here:
// what it needs is not looked at.
bool IsChoice(const OptionValue& value, const std::string& text) {
  return std::any_of(value.choices.begin(), value.choices.end(),
                     [&text](const OptionChoice& choice) { return text == choice.name; });
}

// Up to `digits` digits, and the number of a choice where there are any:
// "016" is the page 16.
bool IsNumber(const OptionValue& value, const std::string& text) {
  // Must come before the conversion: std::stoul throws on text that is no number, and the digit
  // limit keeps the result in range.
  if (!IsDecimal(text, value.digits)) return false;
  const unsigned long number = std::stoul(text);
  // Values are compared, not texts. "0" is a valid decimal but is refused for --i2c-page, as no
  // listed page equals it.
  return value.choices.empty() ||
         std::any_of(value.choices.begin(), value.choices.end(),
                     [number](const OptionChoice& choice) { return std::stoul(choice.name) == number; });
}

// The usage error of a value, or empty.
std::string Judge(const std::string& arg, const OptionValue& value, const std::string& text) {
  switch (value.kind) {
    // Nothing to judge: ReadOption has already turned away a flag that came with a value.
    case ValueKind::Flag:
      break;
    case ValueKind::Text:
      // `arg` still ends in its "=", so the message reads "--save= needs a value".
      if (text.empty() && value.empty) return arg + " " + value.empty;
      break;
    case ValueKind::Number:
      if (!IsNumber(value, text)) return arg + ": " + Refusal(value);
      break;
    case ValueKind::Choice:
      // "--size=2048" is no listed name but passes as a decimal of at most nine digits;
      // "--size=2k" is neither and is refused. With `digits` at 0, as for --eeprom, only the names
      // pass.
      if (!IsChoice(value, text) && !(value.digits > 0 && IsDecimal(text, value.digits)))
        return arg + ": " + Refusal(value);
      break;
  }
  return "";
}

// Words the error for an option typed without "=". Batch mode gets "--save needs a value:
// --save=...", while main()'s parser shows the full form, such as "--backend=i2c|sim" where only
// i2c-dev is built in. This is the one place where ReadOption's result depends on the build.
std::string MissingValue(const OptionRow& row, OptionParser parser, const BuildFeatures& build) {
  const std::string name = row.name;
  if (parser == OptionParser::Batch) return name + " needs a value: " + name + "=...";
  // "--sim DIR" would make DIR the image to program.
  return name + " takes its value in the same token: " + OptionForm(row, build);
}

}  // namespace

// Feature::None is present in every build, so even a BuildFeatures with all members false has the
// rows and choices that need nothing.
bool BuildFeatures::Has(Feature feature) const {
  switch (feature) {
    case Feature::None:
      break;
    case Feature::Qt:
      return qt;
    case Feature::I2cDev:
      return i2cDev;
    case Feature::Windows:
      return windows;
  }
  return true;
}

const std::vector<OptionRow>& OptionTable() { return Table(); }

const OptionRow& RowOf(Option id) {
  const std::vector<OptionRow>& table = Table();
  // The search result is used without a test for the end, so each value of Option must have a row.
  // When adding an option, add its row as well.
  return *std::find_if(table.begin(), table.end(), [id](const OptionRow& row) { return row.id == id; });
}

// There are three outcomes: no row when the option is unknown to this parser, a row with an error
// when the value is missing or wrong, and a row with an empty error when the argument is good.
// Callers must test the row before the error. The row's `needs` is not checked here.
ReadArgument ReadOption(const std::string& arg, OptionParser parser, const BuildFeatures& build) {
  ReadArgument read;
  // The first "=" splits, so a value may contain more of them: "--save=a=b.bin" gives "a=b.bin".
  // Without one, `equals` is npos and the name is the whole argument.
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  for (const OptionRow& row : Table()) {
    if (name != row.name || !ReadBy(row, parser)) continue;
    const bool flag = row.value.kind == ValueKind::Flag;
    // True when the form does not fit the kind: a flag with "=", or an option that takes a value
    // without it.
    if (flag != (equals == std::string::npos)) {
      if (flag) return read;
      // The row is set along with the error, so that the caller reports a missing value and not an
      // unknown option.
      read.row = &row;
      read.error = MissingValue(row, parser, build);
      return read;
    }
    read.row = &row;
    // "--save=" gets this far with an empty value, since its "=" is there; Judge decides whether
    // that is allowed.
    if (!flag) read.value = arg.substr(equals + 1);
    read.error = Judge(arg, row.value, read.value);
    return read;
  }
  return read;
}

// The length limit lets callers convert the text without overflow, provided they choose it to fit
// their type. Signs and spaces are refused. The characters are taken as unsigned because
// std::isdigit is undefined for negative values.
bool IsDecimal(const std::string& text, std::size_t maxDigits) {
  return !text.empty() && text.size() <= maxDigits &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string JoinOr(const std::vector<std::string>& items) {
  std::string text;
  // The first item is tested before the last, so a single item gets no " or ". For three items the
  // separators are nothing, ", " and " or ". An empty list gives an empty text.
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
  return text;
}

std::string Refusal(const OptionValue& value) {
  std::vector<std::string> names;
  for (const OptionChoice& choice : value.choices) names.emplace_back(choice.name);
  // An open choice takes a number as well, which is added as the last item: "the size is 256, 512,
  // 1k, 4M or a number of bytes of up to 9 digits".
  const bool open = value.kind == ValueKind::Choice && value.digits > 0;
  if (open)
    names.push_back(std::string("a number of ") + value.unit + " of up to " + std::to_string(value.digits) + " digits");
  // The unit follows the list only when it was not already named in that last item, as in "128 or
  // 256 bytes" for the page. --board has no unit and ends with its last model.
  return std::string(value.noun) + " is " + JoinOr(names) + (value.unit && !open ? std::string(" ") + value.unit : "");
}

std::string OptionForm(const OptionRow& row, const BuildFeatures& build) {
  const OptionValue& value = row.value;
  std::string form;
  // Only a Choice row spells out its values. A Number row shows its argument, so --i2c-page
  // appears as "--i2c-page=BYTES" and not with its nine pages.
  if (value.kind == ValueKind::Choice) {
    for (const OptionChoice* choice : BuiltChoices(row, build))
      form += (form.empty() ? "" : "|") + std::string(choice->name);
    if (value.digits > 0) form += std::string("|") + value.argument;
  } else if (value.argument) {
    form = value.argument;
  }
  // A flag has no form and is shown by its name alone. The inner parentheses make a std::string
  // first, as two C strings cannot be added.
  return form.empty() ? row.name : row.name + ("=" + form);
}

// The pointers lead into `row` itself, so they are valid only as long as that row is. Rows of
// OptionTable() last for the whole run; a temporary copy would not.
std::vector<const OptionChoice*> BuiltChoices(const OptionRow& row, const BuildFeatures& build) {
  std::vector<const OptionChoice*> built;
  for (const OptionChoice& choice : row.value.choices)
    if (build.Has(choice.needs)) built.push_back(&choice);
  return built;
}

// For --toolkit a build with both Qt and Windows gives "qt", one with only Windows "win32" and one
// with neither "headless". A row without choices gives an empty text, not null.
const char* DefaultChoice(const OptionRow& row, const BuildFeatures& build) {
  const std::vector<const OptionChoice*> built = BuiltChoices(row, build);
  return built.empty() ? "" : built.front()->name;
}
