// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>

// The first call of main(), before anything is opened:
// - descriptors 0, 1 and 2 that are closed get /dev/null, so that no file
//   opened later takes the place of a standard stream and receives its
//   lines;
// - SIGINT, SIGTERM and SIGHUP (unless ignored from the start; blocked
//   ones are let through) remove the temporary files of saves in progress
//   and end the process with status 128 + the signal's number; the files
//   replaced by those saves stay as they were;
// - a write to a pipe without a reader, or past the file size limit, fails
//   instead of ending the process.
void PrepareProcess();

// While it lives, the first SIGINT, SIGTERM or SIGHUP (on Windows Ctrl+C
// or Ctrl+Break) ends nothing: `onFirst` is called on a thread of its own
// with the signal's name and the exit status it stands for, so that the
// run can stop where it is safe to. The next one ends the process as
// above. Only that thread takes them: they never interrupt the thread
// that made the watch or the threads it starts later. One at a time,
// after PrepareProcess, made before the threads of the run.
class CInterruptWatch {
 public:
  using OnInterrupt = std::function<void(const std::string& what, int status)>;
  explicit CInterruptWatch(OnInterrupt onFirst);
  ~CInterruptWatch();
  CInterruptWatch(const CInterruptWatch&) = delete;
  CInterruptWatch& operator=(const CInterruptWatch&) = delete;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
