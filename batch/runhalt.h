// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <mutex>
#include <vector>

class IDialogSeam;

// The stop of a whole run (an interruption): every board's dialog halts,
// those opened after it included, and no run starts another step.
class CRunHalt {
 public:
  // The run's threads: a dialog from its opening to its end.
  void Add(IDialogSeam& dialog);
  void Remove(IDialogSeam& dialog);
  // Any thread.
  void Halt();
  bool Halted() const { return m_bHalted; }

 private:
  std::mutex m_lock;
  std::vector<IDialogSeam*> m_dialogs;
  std::atomic<bool> m_bHalted{false};
};
