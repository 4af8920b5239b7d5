// SPDX-License-Identifier: MIT
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/i2cdev/i2cbus.h"

namespace i2cdev {

// What this process holds of its adapters, so that two processes never
// interleave their transfers on one adapter. Every control interface of an
// adapter shares the one hold the process has of it (an ID read inside
// another operation is not kept out by its own process); the hold ends with
// the last interface, or, `bKeepForRun`, with the process, so that no other
// process comes between the operations of one run. Thread-safe.
class CAdapterHolds {
 public:
  CAdapterHolds(bool bWrites, bool bKeepForRun) : m_bWrites(bWrites), m_bKeepForRun(bKeepForRun) {}
  // The hold of adapter N for one interface: 0 and *hold, or the errno
  // value of II2cBusOpener::Hold with *holder. Shared only when the run
  // only reads and the adapter has plain I2C: an SMBus read sets the chip's
  // pointer and takes the bytes in separate transactions, which another
  // reader's would come between.
  int Take(II2cBusOpener& opener, int adapter, bool bPlainI2c, std::shared_ptr<IAdapterHold>* hold,
           std::string* holder);

 private:
  const bool m_bWrites;
  const bool m_bKeepForRun;
  std::mutex m_lock;
  std::map<int, std::weak_ptr<IAdapterHold>> m_held;
  std::vector<std::shared_ptr<IAdapterHold>> m_kept;
};

}  // namespace i2cdev
