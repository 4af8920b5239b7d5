// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "batch/optiontable.h"
#include "workflows/dialogseam.h"

// What `--batch` was asked to do: one operation and the dialog settings to
// make before it. Every option is one token, "--name" or "--name=value".
enum class BatchOperation { None, List, ReadIds, WriteIds, Save, Program, Erase, Compare, Inspect };

struct BatchRequest {
  BatchOperation operation = BatchOperation::None;
  std::string file;                         // --save, --program, --compare, --inspect
  std::string vendorId, boardId;            // --write-ids, four hexadecimal digits each
  std::vector<int> devices{0};              // indexes in the capture-device list, in the order given
  std::string deviceOption = "--device=0";  // the option as typed, for the refusal of an index
  bool allDevices = false;                  // --device=all: every device the list holds
  std::optional<int> eepromKind;            // 0 board configuration, 1 channel decoder
  std::optional<SizeChoice> size;
  std::string customSize;  // SizeChoice::Custom: decimal text as typed
  std::optional<bool> verify;
  std::optional<bool> overridePci;
  std::string backup;  // --program, --erase: saved first when not empty
  bool yes = false;    // answers the one question with OK
  bool json = false;   // one JSON object per board in place of the status lines
  bool help = false;
  bool version = false;
};

// More boards than a PC holds; each saving board keeps one temporary file
// in the signal cleanup's 16 slots.
constexpr std::size_t kMaxParallelBoards = 12;

// More than one board: one run each, at the same time.
inline bool IsParallel(const BatchRequest& request) { return request.allDevices || request.devices.size() > 1; }

// *name: `pattern` with {index}, {device} and {board-id} replaced. The
// texts come from the board and its driver: one that could leave the
// folder, forge a line or be refused by a file system (a separator, "..",
// a control character, one of <>:"|?*, or nothing) is not put into a name;
// false then, with *error set.
bool ExpandPattern(const std::string& pattern, int index, const std::string& deviceId, const std::string& boardId,
                   std::string* name, std::string* error);
bool HasPlaceholder(const std::string& pattern);
bool UsesBoardId(const std::string& pattern);

// The usage error of a backup that would replace the image to program.
extern const char kBackupIsImage[];

// Parses the arguments after the program's own options; false and *error
// set (one line, without the program's name) on a usage error.
bool ParseBatchArgs(const std::vector<std::string>& args, BatchRequest* request, std::string* error);

// The short text shown with a usage error, and the full one of --help, of
// the options `build` has; neither ends in a line break.
std::string BatchUsage(const std::string& appName, const BuildFeatures& build);
std::string BatchHelp(const std::string& appName, const BuildFeatures& build);

// The version line of the About box.
std::string BatchVersion();
