// SPDX-License-Identifier: MIT
#include "platform/i2cdev/holds.h"

namespace i2cdev {

// Gives callers the process's one hold of an adapter. A hold still alive is reused in the mode it
// was first taken; otherwise the opener is asked, and a failure records nothing, so the next call
// asks again.
int CAdapterHolds::Take(II2cBusOpener& opener, int adapter, bool bPlainI2c, std::shared_ptr<IAdapterHold>* hold,
                        std::string* holder) {
  std::lock_guard<std::mutex> guard(m_lock);
  *hold = m_held[adapter].lock();
  if (*hold) return 0;
  std::unique_ptr<IAdapterHold> taken;
  const int error = opener.Hold(adapter, m_bWrites || !bPlainI2c, &taken, holder);
  if (error != 0) return error;
  *hold = std::move(taken);
  m_held[adapter] = *hold;
  if (m_bKeepForRun) m_kept.push_back(*hold);
  return 0;
}

}  // namespace i2cdev
