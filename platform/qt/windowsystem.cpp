// SPDX-License-Identifier: MIT
#include "platform/qt/windowsystem.h"

#include <QApplication>

#include "platform/qt/display.h"
#include "platform/qt/messagebox.h"
#include "platform/qt/toolkit.h"
#include "platform/qt/usersettings.h"

namespace ui {
namespace {

class QtWindowSystem : public IWindowSystem {
 public:
  QtWindowSystem(int& argc, char** argv) : m_app(argc, argv) {}
  IUiToolkit& Toolkit() override { return m_toolkit; }
  IUserSettings* UserSettings() override { return &m_settings; }
  void ShowStartError(const std::string& caption, const std::string& text) override {
    // The two arguments swap places here: RunMessageBox takes the text before the caption. Null
    // leaves the box without an owner window.
    RunMessageBox(nullptr, text, caption, MB_ICONERROR);
  }
  void ShowStartNotice(const std::string& caption, const std::string& text) override {
    RunMessageBox(nullptr, text, caption, MB_ICONINFORMATION);
  }

 private:
  // Declared first, so it is built before the toolkit that needs it and destroyed after it.
  QApplication m_app;
  QtToolkit m_toolkit;
  QtUserSettings m_settings;
};

}  // namespace

std::unique_ptr<IWindowSystem> OpenQtWindowSystem(int& argc, char** argv, std::string* error) {
  // Asked before QtWindowSystem is built, because its QApplication member would end the process
  // without a display, and no *error could reach the caller.
  if (!QtDisplayAvailable()) {
    *error = "the window needs a display; --batch runs without one";
    return nullptr;
  }
  return std::make_unique<QtWindowSystem>(argc, argv);
}

}  // namespace ui
