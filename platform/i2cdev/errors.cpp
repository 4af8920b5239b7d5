// SPDX-License-Identifier: MIT
#include "platform/i2cdev/errors.h"

#include <cerrno>
#include <cstring>

#include "platform/printable.h"

namespace i2cdev {
namespace {

// What the user can do about it.
const char* Hint(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return " (give the user access: the group that owns the node, often i2c, or a udev rule)";
    case ENOENT:
      return " (is the i2c-dev module loaded? modprobe i2c-dev)";
    case ENODEV:
    case ENXIO:
      return " (the adapter has gone)";
    default:
      return "";
  }
}

}  // namespace

HRESULT HresultFromErrno(int error) {
  // Asked before the switch, so ENXIO from a transfer means a silent device here, while Hint,
  // which explains a failed open, takes it for an adapter that has gone.
  if (IsNoAcknowledge(error)) return E_DEVICE_NOT_RESPONDING;
  switch (error) {
    case EACCES:
    case EPERM:
      return E_ACCESSDENIED;
    case ENOENT:
    case ENODEV:
      return E_DEVICE_NOT_EXIST;
    case EINVAL:
      return E_INVALIDARG;
    // EIO, which a transfer cut short returns, ends here too.
    default:
      return E_FAIL;
  }
}

bool IsNoAcknowledge(int error) { return error == ENXIO || error == EREMOTEIO || error == ETIMEDOUT; }

void COpenErrorLog::OpenFailed(const std::string& strNode, int error) {
  std::lock_guard<std::mutex> hold(m_lock);
  // The key is node and errno together: EACCES twice on one node gives one line, but ENOENT after
  // it gives another.
  if (!m_reported.emplace(strNode, error).second) return;
  m_out << Printable("i2c: cannot open " + strNode + ": " + std::strerror(error) + Hint(error)) << '\n';
  m_out.flush();
}

void COpenErrorLog::Busy(const std::string& strNode, const std::string& holder) {
  std::lock_guard<std::mutex> hold(m_lock);
  // EWOULDBLOCK stands for "busy" in the set shared with OpenFailed. The holder is not part of the
  // key, so a second, different holder of the same node is not announced.
  if (!m_reported.emplace(strNode, EWOULDBLOCK).second) return;
  m_out << Printable("i2c: " + strNode + " is in use by another process" + (holder.empty() ? "" : ", " + holder) +
                     "; nothing was sent (try again once it has ended)")
        << '\n';
  m_out.flush();
}

void COpenErrorLog::Failed(const std::string& strNode, const std::string& why) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_out << Printable("i2c: " + strNode + ": " + why) << '\n';
  m_out.flush();
}

void COpenErrorLog::SayOnce(const std::string& line) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Compared as the whole text before Printable, so a line that differs in one character is
  // written as a new one.
  if (!m_said.insert(line).second) return;
  // The adapters' names are the drivers' own.
  m_out << Printable("i2c: " + line) << '\n';
  m_out.flush();
}

}  // namespace i2cdev
