#pragma once
#include <mutex>
#include <ostream>
#include <string>

#include "batch/progress.h"

// Where a batch run speaks: lines on the output and error streams, and on a
// terminal one progress line on the error stream that is redrawn in place
// and wiped before any other line. Calls may come from the worker thread.
class CBatchConsole {
 public:
  CBatchConsole(std::ostream& out, std::ostream& err, bool errIsTerminal, CBatchProgress::Clock clock);

  // A message box: "caption: text", its line breaks as single spaces.
  void Message(const std::string& caption, const std::string& text);
  // A line of our own on the error stream, "caption: text" as well.
  void Note(const std::string& caption, const std::string& text);
  // Text on the error stream; a line break is added.
  void Error(const std::string& text);
  // Text on the output stream (the status line's changes, results); a line
  // break is added.
  void Output(const std::string& text);

  void ProgressRange(int lower, int upper);
  void ProgressPosition(int position);
  // Wipes the progress line, if one is shown.
  void EndProgress();

  // Whether every line reached its stream. A failed write to the output
  // stream (a full device, a pipe whose reader has gone) is said on the
  // error stream, "caption: standard output: reason", while that works.
  bool AllDelivered(const std::string& caption);

 private:
  void Wipe();  // caller holds the lock
  void Written(std::ostream& stream);  // caller holds the lock

  std::mutex m_lock;
  std::ostream& m_out;
  std::ostream& m_err;
  bool m_bTerminal;
  CBatchProgress m_progress;
  std::string m_shown;  // the progress line on the terminal, empty when none
  std::string m_outFault;  // why the output stream failed; empty while it works
  bool m_bErrFailed = false;
};

// `text` on one line: each line break ("\r\n", "\n" or "\r") becomes a space.
std::string OneLine(const std::string& text);
