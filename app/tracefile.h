// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "driver/requesttrace.h"

class IFile;

// --trace=FILE for the length of the run: every request of a backend
// traced with Trace() goes there. The requests are kept in memory from
// Begin until the file is opened, which is last of all, once every file of
// the run is claimed: a run that is refused leaves the file as it was, and
// no request is lost.
class CTraceFile {
 public:
  // Requests are traced from here on.
  void Begin();
  // Null before Begin.
  IRequestTrace* Trace() { return m_writer.get(); }
  // The trace goes to `path` from now, beginning with what was kept. Empty,
  // or why it cannot ("PATH: reason"). Called while no request is under way.
  std::string Open(const std::string& path);
  // Ends the trace, after the traced backend has gone; whether every line
  // reached the file.
  bool Complete();

 private:
  std::ostringstream m_kept;
  std::unique_ptr<IFile> m_file;
  std::unique_ptr<std::streambuf> m_buffer;
  std::ostream m_out{nullptr};
  std::unique_ptr<CRequestTraceWriter> m_writer;
};
