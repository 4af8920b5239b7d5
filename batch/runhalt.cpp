// SPDX-License-Identifier: MIT
#include "batch/runhalt.h"

#include <algorithm>

#include "workflows/dialogseam.h"

// Passes a halt on to the registered dialogs; one lock covers list and flag, so a dialog added
// around a halt is not missed.
void CRunHalt::Add(IDialogSeam& dialog) {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_dialogs.push_back(&dialog);
  if (m_bHalted) dialog.Halt();
}

void CRunHalt::Remove(IDialogSeam& dialog) {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), &dialog), m_dialogs.end());
}

void CRunHalt::Halt() {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_bHalted = true;
  // Runs under the lock, so a dialog's Halt must not call Add or Remove: std::mutex is not
  // recursive.
  for (IDialogSeam* dialog : m_dialogs) dialog->Halt();
}
