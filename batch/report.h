// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/console.h"

// What one board's run says, on the shared console: status lines and
// results on the output stream, messages on the error stream, each with
// the board's index in front when several boards run at once. With --json
// the output stream gets, in place of the status lines, one JSON object at
// the end with everything the run said and how it ended.
class CBoardReport {
 public:
  static constexpr int kNoDevice = -1;  // `index` of a run without a board (--inspect)

  // `device` kOneBoard: a run of one board, no index shown (its device
  // index still goes into the JSON object, as `index`).
  CBoardReport(CBatchConsole& console, int device, int index, bool json);

  void Status(const std::string& text);
  // A result (a device line, the IDs).
  void Output(const std::string& text);
  // A message box, "caption: text" on one line.
  void Message(const std::string& caption, const std::string& text);
  void Note(const std::string& caption, const std::string& text);
  // Text of our own on the error stream (the usage text), not prefixed.
  void Error(const std::string& text);

  void ProgressRange(int lower, int upper) { m_console.ProgressRange(lower, upper, m_nDevice); }
  void ProgressPosition(int position) { m_console.ProgressPosition(position, m_nDevice); }
  void EndProgress() { m_console.EndProgress(m_nDevice); }

  struct Mismatch {
    std::uint32_t address, count;
    std::uint8_t expected, found;
  };
  // What the run ends with; Finish writes the JSON object (with --json).
  struct Ending {
    std::string operation;  // "save", "program", ...; empty when none was known
    int status = 0;
    std::string deviceId;  // empty when the run found no device
    std::optional<std::int64_t> bytes;
    std::string file;
    std::optional<Mismatch> mismatch;
  };
  void Finish(const Ending& ending);

 private:
  std::string Prefix() const;

  CBatchConsole& m_console;
  int m_nDevice;
  int m_nIndex;
  bool m_bJson;
  CProgressPace::Clock::result_type m_start;
  std::vector<std::string> m_statusLines;
  std::vector<std::string> m_output;
  std::vector<std::string> m_messages;
};

// The text of a run's outcome by exit status: "succeeded", "failed",
// "usage error", "cancelled", "interrupted".
const char* OutcomeName(int status);
