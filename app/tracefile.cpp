#include "app/tracefile.h"

#include <chrono>
#include <filesystem>

#include "platform/file.h"
#include "platform/guardedfiles.h"
#include "workflows/imagepath.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool CTraceFile::Open(const std::string& path) {
  m_stream.open(path, std::ios::out | std::ios::trunc);
  if (!m_stream) return false;
  m_writer = std::make_unique<CRequestTraceWriter>(m_stream, [] { return std::chrono::steady_clock::now(); });
  return true;
}

bool CTraceFile::Complete() {
  if (!m_writer) return true;
  m_stream.close();
  return m_writer->Good() && !m_stream.fail();
}

std::string TraceTargetFault(const std::string& trace, const std::vector<std::string>& args,
                             const std::optional<std::string>& simDir, IFileSystem& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_fifo(fs::status(trace, ec))) return "is a FIFO, not a regular file";
  for (const std::string& arg : args) {
    std::string named;
    for (const char* option : {"--program=", "--save=", "--backup=", "--compare=", "--inspect="})
      if (StartsWith(arg, option)) named = arg.substr(std::string(option).size());
    if (!StartsWith(arg, "-")) named = arg;  // the image of the automatic mode
    if (!named.empty() && (files.SameFile(trace, named) ||
                           files.SameFile(trace, ImagePath(named))))
      return "names " + named + ", which the run uses; the trace would replace it";
  }
  if (simDir && LiesInFolder(trace, *simDir))
    return "lies in the bench folder " + *simDir + "; the trace would replace its files";
  return "";
}
