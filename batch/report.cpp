// SPDX-License-Identifier: MIT
#include "batch/report.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Texts(const std::vector<std::string>& texts) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

}  // namespace

const char* OutcomeName(int status) {
  if (status > 128) return "interrupted";  // 128 + the signal's number
  switch (status) {
    case 0:
      return "succeeded";
    case 2:
      return "usage error";
    case 3:
      return "cancelled";
    default:
      return "failed";
  }
}

CBoardReport::CBoardReport(CBatchConsole& console, int device, int index, bool json)
    : m_console(console), m_nDevice(device), m_nIndex(index), m_bJson(json), m_start(console.Now()) {}

std::string CBoardReport::Prefix() const {
  return m_nDevice == CBatchConsole::kOneBoard ? "" : "[" + std::to_string(m_nDevice) + "] ";
}

// One line each: a name in it (a device's, a file's) shows its control
// characters escaped.
void CBoardReport::Status(const std::string& text) {
  if (m_bJson) {
    m_statusLines.push_back(text);
    return;
  }
  m_console.Output(Prefix() + Printable(text));
}

void CBoardReport::Output(const std::string& text) {
  if (m_bJson) {
    m_output.push_back(text);
    return;
  }
  m_console.Output(Prefix() + Printable(text));
}

void CBoardReport::Message(const std::string& caption, const std::string& text) { Note(caption, OneLine(text)); }

void CBoardReport::Note(const std::string& caption, const std::string& text) {
  m_messages.push_back(caption + ": " + text);
  m_console.Note(Prefix() + caption, text);
}

void CBoardReport::Error(const std::string& text) { m_console.Error(text); }

void CBoardReport::Finish(const Ending& ending) {
  m_console.EndProgress(m_nDevice);
  if (!m_bJson) return;
  nlohmann::json line;
  line["index"] = m_nIndex == kNoDevice ? nlohmann::json() : nlohmann::json(m_nIndex);
  line["deviceId"] = ending.deviceId.empty() ? nlohmann::json() : nlohmann::json(ending.deviceId);
  line["operation"] = ending.operation.empty() ? nlohmann::json() : nlohmann::json(ending.operation);
  line["outcome"] = OutcomeName(ending.status);
  line["status"] = ending.status;
  line["bytes"] = ending.bytes ? nlohmann::json(*ending.bytes) : nlohmann::json();
  line["file"] = ending.file.empty() ? nlohmann::json() : nlohmann::json(ending.file);
  line["statusLines"] = Texts(m_statusLines);
  line["output"] = Texts(m_output);
  line["messages"] = Texts(m_messages);
  if (ending.mismatch) {
    line["mismatch"] = {{"address", ending.mismatch->address},
                        {"expected", ending.mismatch->expected},
                        {"found", ending.mismatch->found},
                        {"count", ending.mismatch->count}};
  } else {
    line["mismatch"] = nullptr;
  }
  line["durationMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(m_console.Now() - m_start).count();
  // File names and driver texts may hold bytes that are not UTF-8: they
  // become U+FFFD rather than end the run. All but ASCII is written as
  // \uXXXX, so that no control character of theirs (C1 ones included)
  // reaches a terminal that shows the line.
  m_console.Output(line.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}
