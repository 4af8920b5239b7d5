// SPDX-License-Identifier: MIT
#include "app/tracefile.h"

#include <chrono>
#include <streambuf>

#include "platform/file.h"

namespace {

// Lines to the file as they come.
class FileBuffer : public std::streambuf {
 public:
  explicit FileBuffer(IFile& file) : m_file(file) {}

 protected:
  // No put area is set, so single characters arrive here one by one. An eof argument carries no
  // character and is answered with success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return m_file.Write(&byte, 1) ? c : traits_type::eof();
  }
  // Returning 0 makes the stream set its error state, which Complete checks.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return m_file.Write(text, static_cast<std::uint32_t>(count)) ? count : 0;
  }

 private:
  IFile& m_file;
};

}  // namespace

// Must run before Open and Complete; setting the buffer also clears the error state m_out has
// without one.
void CTraceFile::Begin() {
  m_out.rdbuf(m_kept.rdbuf());
  m_writer = std::make_unique<CRequestTraceWriter>(m_out, [] { return std::chrono::steady_clock::now(); });
}

std::string CTraceFile::Open(const std::string& path) {
  bool busy = false;
  std::string error;
  m_file = OpenAlone(path, &busy, &error);
  if (!m_file) return busy ? path + ": is the trace of another running process" : error;
  // No request is under way: the run has not started its operations.
  m_buffer = std::make_unique<FileBuffer>(*m_file);
  // Switched before the kept text is written, so that text precedes later requests.
  m_out.rdbuf(m_buffer.get());
  m_out << m_kept.str();
  m_kept.str("");
  return "";
}

bool CTraceFile::Complete() {
  if (!m_file) return true;
  m_out.flush();
  // Closed before the result is worked out, so an earlier write error does not skip it.
  const bool closed = m_file->Close();
  return m_writer->Good() && !m_out.fail() && closed;
}
