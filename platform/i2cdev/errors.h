// SPDX-License-Identifier: MIT
#pragma once
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "platform/com/hresult.h"

namespace i2cdev {

constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
// The Win32 error "device does not exist", as a result code.
constexpr HRESULT E_DEVICE_NOT_EXIST = static_cast<HRESULT>(0x80070037u);
// The Win32 error "the requested resource is in use", as a result code.
constexpr HRESULT E_BUSY = static_cast<HRESULT>(0x800700AAu);

// A failed open or transfer as the driver channel's result code.
HRESULT HresultFromErrno(int error);

// The errno values with which adapters report a device that did not
// acknowledge its address (or held the bus until the adapter gave up).
bool IsNoAcknowledge(int error);

// Says on a stream why a bus could not be opened, once per bus and reason,
// so that a failing operation does not repeat it for every request.
// Thread-safe.
class COpenErrorLog {
 public:
  explicit COpenErrorLog(std::ostream& out) : m_out(out) {}
  void OpenFailed(const std::string& strNode, int error);
  // Another process holds the adapter; `holder` names it, or is empty.
  void Busy(const std::string& strNode, const std::string& holder);
  // What went wrong on an open bus, every time: one line per failed operation.
  void Failed(const std::string& strNode, const std::string& why);
  // A line about the adapters, once per run however often they are listed.
  void SayOnce(const std::string& line);

 private:
  std::ostream& m_out;
  std::mutex m_lock;
  std::set<std::pair<std::string, int>> m_reported;
  std::set<std::string> m_said;
};

}  // namespace i2cdev
