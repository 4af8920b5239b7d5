// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/console.h"
#include "batch/options.h"
#include "batch/runhalt.h"
#include "workflows/dialogseam.h"
#include "workflows/fileclaims.h"

class IFileSystem;

// Exit statuses of a batch run.
constexpr int kBatchSucceeded = 0;
constexpr int kBatchFailed = 1;  // the operation failed; its messages were shown
constexpr int kBatchUsageError = 2;
constexpr int kBatchRefused = 3;  // the question was answered with Cancel

// The non-interactive front end: plays the user of the main dialog through
// its seam, one operation per run, and turns what the dialog says into
// lines and an exit status.
class CBatchFrontEnd {
 public:
  // The main dialogs of a run, one per board: opened on the run's files,
  // telling `listener`, starting on `device`; null when one cannot be
  // created. Called from several threads at once when boards run side by
  // side.
  struct Dialogs {
    std::function<std::unique_ptr<IDialogSeam>(IFileSystem& files, IDialogListener& listener, int device)> open;
  };

  // `build`: what this build has, for --help and the usage text.
  CBatchFrontEnd(std::string appName, CBatchConsole& console, BuildFeatures build = {});

  // Takes the arguments meant for the front end. An exit status when the
  // run ends here (--help, --version, a usage error, or `earlierError`:
  // one that the program's own options had).
  std::optional<int> Parse(const std::vector<std::string>& args, const std::string& earlierError = "");
  // A usage error or a failure of the run as a whole (the bench cannot be
  // opened), after Parse: said, and with --json one object of its own.
  int UsageError(const std::string& text);
  int Failure(const std::string& text);
  // The files the program itself holds for the run (its trace, its bench):
  // each run adds its own and checks them all before its operations.
  CFileClaims& Claims() { return m_claims; }
  // Called once every claim holds, before any operation: opens the trace.
  // Empty, or why the run cannot go on.
  void WhenClaimed(std::function<std::string()> open) { m_whenClaimed = std::move(open); }
  // Whether the request writes to the boards (else it only reads them).
  bool WritesBoards() const;
  // Runs a request that needs no board (--inspect); none for the others.
  std::optional<int> RunWithoutBoard(IFileSystem& files);
  // Runs the parsed request on the dialogs `dialogs` opens, on `files`.
  int Run(const Dialogs& dialogs, IFileSystem& files);
  // Any thread, once (a signal, `what`): every board's operation stops
  // before its next request and none starts another; the run then ends
  // with `status`.
  void Interrupt(const std::string& what, int status);
  // The exit status of a run that got `status`, once every line is out: a
  // line that could not be written turns a success into kBatchFailed; an
  // interrupted run has the interruption's.
  int Finish(int status);

 private:
  int RunBoards(const Dialogs& dialogs, IFileSystem& files);
  int RunError(int status, const std::string& text);
  // A board's `status`, or the interruption's when the run's failure came
  // from the stop.
  int Stopped(int status) const;

  std::string m_appName;
  BuildFeatures m_build;
  std::string m_usage;
  CBatchConsole& m_console;
  BatchRequest m_request;
  bool m_bJson = false;
  CFileClaims m_claims;
  std::function<std::string()> m_whenClaimed;
  CRunHalt m_halt;
  std::atomic<int> m_interruptedStatus{0};  // 0 while not interrupted
};
