// SPDX-License-Identifier: MIT
#include "batch/options.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "batch/console.h"
#include "batch/optionhelp.h"
#include "batch/optiontable.h"
#include "board/idtext.h"
#include "workflows/version.h"

// Turns the arguments of a batch run into one BatchRequest, builds the usage and help texts, and
// fills placeholders in file names. ParseBatchArgs resets the request and hands each argument to a
// Parser, which has ReadOption match it to a table row and judge its value, then stores the result
// in the request. Rules that involve several options wait for Check, after the last argument, so
// options may come in either order. The first error ends the parse. ExpandPattern is a separate
// step that needs the IDs of a board, so it cannot be part of parsing.
const char kBackupIsImage[] = "--backup= names the image to program: the backup would replace it";

namespace {

// Take looks here before its switch. A row of the Operation group without an entry would reach the
// switch's default and be refused as unknown.
const std::pair<Option, BatchOperation> kOperations[] = {
    {Option::List, BatchOperation::List},         {Option::ReadIds, BatchOperation::ReadIds},
    {Option::WriteIds, BatchOperation::WriteIds}, {Option::Save, BatchOperation::Save},
    {Option::Program, BatchOperation::Program},   {Option::Erase, BatchOperation::Erase},
    {Option::Compare, BatchOperation::Compare},   {Option::Inspect, BatchOperation::Inspect},
};

// The keys must match the choice names of the --size row. A choice missing here would pass the
// table's check and then be stored by Size as a custom size, with its name as the text.
const std::map<std::string, SizeChoice> kSizes = {{"256", SizeChoice::Bytes256},
                                                  {"512", SizeChoice::Bytes512},
                                                  {"1k", SizeChoice::Bytes1k},
                                                  {"4M", SizeChoice::Bytes4M}};

// A device index of more digits would not fit an int.
constexpr std::size_t kMaxDigits = 9;

class Parser {
 public:
  // Keeps references, so the request and the error text must outlive the parser.
  Parser(BatchRequest* request, std::string* error) : m_request(*request), m_error(*error) {}

  // Reads one argument into the request and returns false with the error set when it is refused. A
  // setting given twice is not an error: the later one wins, while a second operation is refused.
  bool Take(const std::string& arg) {
    // A default BuildFeatures is enough: for the batch parser no result of ReadOption depends on
    // the build.
    const ReadArgument read = ReadOption(arg, OptionParser::Batch, BuildFeatures());
    // A flag typed with a value, such as "--json=1", also comes back without a row and ends here,
    // as do the options that only main()'s parser reads.
    if (!read.row) return Fail("unknown option " + arg);
    if (!read.error.empty()) return Fail(read.error);
    const std::string& value = read.value;
    for (const auto& [option, operation] : kOperations)
      if (read.row->id == option) return Operation(arg, operation, value);
    switch (read.row->id) {
      case Option::Yes:
        return Flag(&m_request.yes);
      case Option::Json:
        return Flag(&m_request.json);
      case Option::Help:
        return Flag(&m_request.help);
      case Option::Version:
        return Flag(&m_request.version);
      case Option::Verify:
      case Option::NoVerify:
        // --verify and --no-verify share one optional, which stays empty when neither is given, so
        // "not set" remains distinct from false.
        return Setting(&m_request.verify, read.row->id == Option::Verify);
      case Option::OverridePci:
      case Option::NoOverridePci:
        return Setting(&m_request.overridePci, read.row->id == Option::OverridePci);
      case Option::Device:
        return Device(arg, value);
      case Option::Eeprom:
        // ReadOption has already refused everything but "board" and "chdec", so the other branch
        // can only be "chdec".
        m_request.eepromKind = value == "board" ? 0 : 1;
        return true;
      case Option::Size:
        return Size(value);
      case Option::Backup:
        return SaveTarget(arg, value, &m_request.backup);
      // A row the batch parser reads but no case handles is refused below rather than silently
      // accepted.
      default:
        break;
    }
    return Fail("unknown option " + arg);
  }

  // What only the whole command line shows.
  bool Check() {
    const BatchRequest& r = m_request;
    // Help and version need no operation, so the remaining rules are skipped. An argument that
    // Take refused has still failed before this point.
    if (r.help || r.version) return true;
    if (r.operation == BatchOperation::None) return Fail("no operation given");
    if (!r.backup.empty() && r.operation != BatchOperation::Program && r.operation != BatchOperation::Erase)
      return Fail("--backup= goes with --program= or --erase only");
    // An absent backup cannot match by accident: it is empty, while the table refuses an empty
    // --program=.
    if (r.operation == BatchOperation::Program && r.backup == r.file) return Fail(kBackupIsImage);
    // An empty optional is not equal to 1, so --erase without --eeprom= passes.
    if (r.operation == BatchOperation::Erase && r.eepromKind == 1)
      return Fail("--erase works on the board EEPROM only, not with --eeprom=chdec");
    // The rules below concern only runs on several boards. "--device=all" counts as such a run
    // whatever number of devices is found.
    if (!IsParallel(r)) return true;
    if (r.operation == BatchOperation::List || r.operation == BatchOperation::Inspect)
      return Fail("--device= with several devices is for the operations on boards, not --list or --inspect");
    // One file per board: the same name for all would keep the last board's.
    if (r.operation == BatchOperation::Save && !HasPlaceholder(r.file))
      return Fail("--save=" + r.file + ": with several devices the name needs {index}, {device} or {board-id}");
    if (!r.backup.empty() && !HasPlaceholder(r.backup))
      return Fail("--backup=" + r.backup + ": with several devices the name needs {index}, {device} or {board-id}");
    return true;
  }

 private:
  bool Fail(const std::string& text) {
    m_error = text;
    return false;
  }
  bool Flag(bool* flag) {
    *flag = true;
    return true;
  }
  bool Setting(std::optional<bool>* setting, bool value) {
    *setting = value;
    return true;
  }
  // A file to be written: a name that can only be a folder is refused, as
  // the extension would be added inside it.
  bool SaveTarget(const std::string& arg, const std::string& value, std::string* out) {
    const std::size_t slash = value.find_last_of('/');
    // The part after the last slash decides: "out/" leaves nothing and "out/.." leaves "..", both
    // refused, while "out/a.bin" leaves "a.bin".
    const std::string last = slash == std::string::npos ? value : value.substr(slash + 1);
    if (!value.empty() && (last.empty() || last == "." || last == ".."))
      return Fail(arg + ": names a folder; give a file name");
    *out = value;
    return true;
  }
  bool Operation(const std::string& arg, BatchOperation operation, const std::string& value) {
    // The same operation given twice is refused too, since only None lets one in.
    if (m_request.operation != BatchOperation::None) return Fail("one operation per run: " + arg + " is a second");
    m_request.operation = operation;
    if (operation == BatchOperation::Save) return SaveTarget(arg, value, &m_request.file);
    if (operation == BatchOperation::Program || operation == BatchOperation::Compare ||
        operation == BatchOperation::Inspect) {
      m_request.file = value;
      return true;
    }
    if (operation != BatchOperation::WriteIds) return true;
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) return Fail(arg + ": the IDs are given as VVVV:BBBB");
    const std::string vendor = value.substr(0, colon);
    const std::string board = value.substr(colon + 1);
    // Only receives the parsed number. The request keeps both IDs as typed text.
    std::uint16_t id = 0;
    // The dialog's own refusal, before the board is touched.
    if (!ParseIdText(vendor, &id)) return Fail(InvalidIdMessage("Vendor ID", vendor));
    if (!ParseIdText(board, &id)) return Fail(InvalidIdMessage("Board ID", board));
    m_request.vendorId = vendor;
    m_request.boardId = board;
    return true;
  }
  // N, a list of N and N-M, or "all".
  bool Device(const std::string& arg, const std::string& value) {
    m_request.deviceOption = arg;
    // Drops the default device 0 and the devices of an earlier --device=. With "all" the list
    // stays empty and allDevices alone tells which boards are meant.
    m_request.devices.clear();
    m_request.allDevices = value == "all";
    if (m_request.allDevices) return true;
    const std::string wrong = arg + ": the device is an index in the list (0, 1, ...), a list (0,2 or 0-2) or all";
    std::size_t from = 0;
    // For "0,2-3" the first pass takes "0" and moves `from` to 2, the second takes "2-3" and sets
    // `from` to npos, which ends the loop; the devices are 0, 2 and 3. After a trailing comma one
    // more pass sees an empty item, which is refused.
    do {
      const std::size_t comma = value.find(',', from);
      const std::string item = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      from = comma == std::string::npos ? std::string::npos : comma + 1;
      const std::size_t dash = item.find('-');
      const std::string first = item.substr(0, dash);
      const std::string last = dash == std::string::npos ? first : item.substr(dash + 1);
      // The digit checks must come first, as std::stoi throws on text that is no number. "1-2-3"
      // fails because its last part is "2-3", "-1" because its first is empty, and "2-0" because
      // it runs backwards.
      if (!IsDecimal(first, kMaxDigits) || !IsDecimal(last, kMaxDigits) || std::stoi(first) > std::stoi(last))
        return Fail(wrong);
      // The limit is tested before each device is added, so "0-999999999" stops at device 12, with
      // twelve already in the list, instead of filling memory.
      for (int device = std::stoi(first); device <= std::stoi(last); ++device) {
        if (std::find(m_request.devices.begin(), m_request.devices.end(), device) != m_request.devices.end())
          return Fail(arg + ": device " + std::to_string(device) + " is listed twice");
        // A run of threads per board: a range beyond any bench is a typing error.
        if (m_request.devices.size() >= kMaxParallelBoards)
          return Fail(arg + ": more than " + std::to_string(kMaxParallelBoards) + " devices");
        m_request.devices.push_back(device);
      }
    } while (from != std::string::npos);
    return true;
  }
  bool Size(const std::string& value) {
    const auto radio = kSizes.find(value);
    // The value is already known to be a choice or up to nine digits: "1k" is found in the map,
    // "2048" is not and becomes Custom with that text.
    m_request.size = radio != kSizes.end() ? radio->second : SizeChoice::Custom;
    if (radio == kSizes.end()) m_request.customSize = value;
    return true;
  }

  BatchRequest& m_request;
  std::string& m_error;
};

constexpr std::size_t kUsageWidth = 80;

std::string UsageLine(const std::string& appName) { return "usage: " + appName + " --batch OPERATION [SETTING...]\n"; }

}  // namespace

// On failure the request may be partly filled and should not be used. On success *error is left as
// it was.
bool ParseBatchArgs(const std::vector<std::string>& args, BatchRequest* request, std::string* error) {
  *request = BatchRequest();
  Parser parser(request, error);
  for (const std::string& arg : args)
    if (!parser.Take(arg)) return false;
  return parser.Check();
}

std::string BatchUsage(const std::string& appName, const BuildFeatures& build) {
  // The program's options are read by main()'s parser, but a batch run may carry them, so they are
  // listed after the batch settings.
  std::vector<std::string> settings = UsageForms(kBatch, OptionGroup::Setting, build);
  for (const std::string& form : UsageForms(kBatch, OptionGroup::Program, build)) settings.push_back(form);
  return UsageLine(appName) +
         WrapWords("  operations, one per run: ", UsageForms(kBatch, OptionGroup::Operation, build), kUsageWidth) +
         "\n" + WrapWords("  settings: ", settings, kUsageWidth) + "\n  " + appName + " --batch --help tells more.";
}

std::string BatchHelp(const std::string& appName, const BuildFeatures& build) {
  // Both option lists get the same column, so that their phrases line up.
  const std::size_t column = 25;
  return UsageLine(appName) +
         "Runs one operation of the main dialog without a window, as a script would.\n"
         "\n"
         "Operations (one per run):\n" +
         OptionHelpLines(kBatch, {OptionGroup::Operation}, build, column) +
         "A FILE without an extension gets \".bin\", as in the dialog.\n"
         "\n"
         "Settings (the dialog's defaults when not given):\n" +
         OptionHelpLines(kBatch, {OptionGroup::Setting, OptionGroup::Program, OptionGroup::Answer}, build, column) +
         "\n"
         "Message boxes go to standard error as \"caption: text\", status lines to standard\n"
         "output; progress is shown on standard error when it is a terminal.\n"
         "\n"
         "Exit status: 0 success, 1 the operation failed, 2 usage error,\n"
         "3 the question was answered with Cancel.";
}

std::string BatchVersion() { return kVersionText; }

namespace {

// The order matters: ExpandPattern and UsesBoardId pick entries by position.
const char* const kPlaceholders[] = {"{index}", "{device}", "{board-id}"};

// Characters that Windows refuses in a name, beside the separators.
constexpr char kRefusedInNames[] = "/\\<>:\"|?*";

// Bytes from 0x80 up are accepted, so UTF-8 text passes; as plain signed chars they would be
// negative and fail the control character test. That test also catches a zero byte before
// std::strchr, which would match it with the end of the string.
bool IsNamePart(const std::string& text) {
  if (text.empty() || text.find("..") != std::string::npos) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F || std::strchr(kRefusedInNames, c)) return false;
  return true;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again and the loop ends.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// With index 2 and board ID "5213", "{board-id}-{index}.bin" becomes "5213-2.bin". *name is
// written only on success.
bool ExpandPattern(const std::string& pattern, int index, const std::string& deviceId, const std::string& boardId,
                   std::string* name, std::string* error) {
  const std::pair<const char*, const std::string&> fromBoard[] = {{kPlaceholders[1], deviceId},
                                                                  {kPlaceholders[2], boardId}};
  for (const auto& [placeholder, value] : fromBoard) {
    // A text is judged only when the pattern uses it, so a board with an empty ID does no harm to
    // "{index}.bin". The index is a number made here and needs no check.
    if (pattern.find(placeholder) == std::string::npos || IsNamePart(value)) continue;
    *error = std::string(placeholder) + ": \"" + Printable(value) + "\" of device " + std::to_string(index) +
             " cannot be part of a file name; the board was not touched";
    return false;
  }
  *name =
      ReplaceAll(ReplaceAll(ReplaceAll(pattern, kPlaceholders[0], std::to_string(index)), kPlaceholders[1], deviceId),
                 kPlaceholders[2], boardId);
  return true;
}

bool HasPlaceholder(const std::string& pattern) {
  for (const char* placeholder : kPlaceholders)
    if (pattern.find(placeholder) != std::string::npos) return true;
  return false;
}

bool UsesBoardId(const std::string& pattern) { return pattern.find(kPlaceholders[2]) != std::string::npos; }
