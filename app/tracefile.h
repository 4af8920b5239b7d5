#pragma once
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/requesttrace.h"

class IFileSystem;

// --trace=FILE for the length of the run: every request of a backend
// traced with Trace() goes there while it is open.
class CTraceFile {
 public:
  // False when the file can't be created.
  bool Open(const std::string& path);
  // Null while not open.
  IRequestTrace* Trace() { return m_writer.get(); }
  // Ends the trace, after the traced backend has gone; whether every line
  // reached the file.
  bool Complete();

 private:
  std::ofstream m_stream;
  std::unique_ptr<CRequestTraceWriter> m_writer;
};

// Why `trace` must not be opened, or empty. Opening truncates: never a file
// the run reads or writes (named by `args`, the options left for the front
// end, or the automatic mode's image), nor one of the bench in `simDir`; a
// FIFO would hold the run until someone reads it.
std::string TraceTargetFault(const std::string& trace, const std::vector<std::string>& args,
                             const std::optional<std::string>& simDir, IFileSystem& files);
