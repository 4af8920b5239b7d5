// SPDX-License-Identifier: MIT
#include "platform/headless/windowsystem.h"

#include <algorithm>
#include <mutex>

#include "platform/headless/toolkit.h"
#include "platform/headless/window.h"

namespace ui {
namespace {

class HeadlessWindowSystem : public IWindowSystem {
 public:
  explicit HeadlessWindowSystem(std::ostream& out) : m_out(out) {
    m_toolkit.SetMessageBoxHandler([this](const std::string& text, const std::string& caption, unsigned type) {
      Say(caption, text);
      // Nobody is there to agree to a question.
      return (type & kMessageBoxButtonsMask) == MB_OK ? IDOK : IDCANCEL;
    });
    // Nobody closes a window while its operation runs: an operation the
    // window started by itself (the automatic mode) ends it, and Escape
    // into it would only ask whether to stop.
    m_toolkit.SetModalHandler([this](HeadlessWindow& window) {
      m_toolkit.WaitForWorkers();
      if (!window.Ended()) window.PressEscape();
    });
    m_toolkit.SetKeepChanges(false);
  }
  IUiToolkit& Toolkit() override { return m_toolkit; }
  // The standard streams have these already, and are the only place to look.
  void ShowStartError(const std::string&, const std::string&) override {}
  void ShowStartNotice(const std::string&, const std::string&) override {}

 private:
  // A box may come from the worker thread as well.
  void Say(const std::string& caption, std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_out << caption << ": " << text << std::endl;
  }

  std::ostream& m_out;
  std::mutex m_mutex;
  HeadlessToolkit m_toolkit;
};

}  // namespace

std::unique_ptr<IWindowSystem> OpenHeadlessWindowSystem(std::ostream& out) {
  return std::make_unique<HeadlessWindowSystem>(out);
}

}  // namespace ui
