// SPDX-License-Identifier: MIT
#pragma once
#include <map>
#include <mutex>
#include <ostream>
#include <string>

#include "platform/printable.h"
#include "workflows/progress.h"

// Where a batch run speaks: lines on the output and error streams, and on a
// terminal one progress line on the error stream that is redrawn in place
// and wiped before any other line. Calls may come from the worker thread,
// and from the runs of several boards at once: the progress line then
// shows each board's part after its index.
class CBatchConsole {
 public:
  static constexpr int kOneBoard = -1;  // the progress of a run of one board: no index shown

  CBatchConsole(std::ostream& out, std::ostream& err, bool errIsTerminal, CProgressPace::Clock clock);

  // A message box: "caption: text", its line breaks as single spaces.
  void Message(const std::string& caption, const std::string& text);
  // A line of our own on the error stream, "caption: text" as well; a
  // control character in it (from a file or device name) is escaped.
  void Note(const std::string& caption, const std::string& text);
  // Text on the error stream; a line break is added.
  void Error(const std::string& text);
  // Text on the output stream (the status line's changes, results); a line
  // break is added.
  void Output(const std::string& text);

  void ProgressRange(int lower, int upper, int board = kOneBoard);
  void ProgressPosition(int position, int board = kOneBoard);
  // Drops the board's part and wipes the progress line, if one is shown.
  void EndProgress(int board = kOneBoard);

  CProgressPace::Clock::result_type Now() { return m_clock(); }

  // Whether every line reached its stream. A failed write to the output
  // stream (a full device, a pipe whose reader has gone) is said on the
  // error stream, "caption: standard output: reason", while that works.
  bool AllDelivered(const std::string& caption);

 private:
  void Wipe();                         // caller holds the lock
  void Draw();                         // caller holds the lock
  void Written(std::ostream& stream);  // caller holds the lock

  std::mutex m_lock;
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_bTerminal;
  CProgressPace::Clock m_clock;
  struct Part {
    CProgressPace progress;
    std::string text;
  };
  std::map<int, Part> m_parts;  // by board, kOneBoard alone for a run of one
  std::string m_shown;          // the progress line on the terminal, empty when none
  std::string m_outFault;       // why the output stream failed; empty while it works
  bool m_bErrFailed = false;
};

// `text` on one line: each line break ("\r\n", "\n" or "\r") becomes a space.
std::string OneLine(const std::string& text);
