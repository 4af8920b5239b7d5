// SPDX-License-Identifier: MIT
#include "platform/win32ui/windowsystem.h"

#include "platform/win32ui/system.h"
#include "platform/win32ui/toolkit.h"
#include "platform/win32ui/usersettings.h"

namespace ui {
namespace {

// Holds the toolkit and the settings by value and hands out a reference and a pointer to them, so
// it must outlive every use of either.
class Win32WindowSystem : public IWindowSystem {
 public:
  IUiToolkit& Toolkit() override { return m_toolkit; }
  IUserSettings* UserSettings() override { return &m_settings; }
  void ShowStartError(const std::string& caption, const std::string& text) override {
    win32::ShowStartBox(caption, text, MB_ICONERROR);
  }
  void ShowStartNotice(const std::string& caption, const std::string& text) override {
    win32::ShowStartBox(caption, text, MB_ICONINFORMATION);
  }

 private:
  Win32Toolkit m_toolkit;
  Win32UserSettings m_settings;
};

}  // namespace

// The command line is not used, hence the unnamed parameters. `error` is written unchecked on
// failure and must not be null.
std::unique_ptr<IWindowSystem> OpenWin32WindowSystem(int&, char**, std::string* error) {
  // Has to come before any dialog: one with a progress bar cannot be created until that control's
  // class is registered.
  if (!win32::InitialiseControls()) {
    *error = "the window's common controls could not be loaded";
    return nullptr;
  }
  return std::make_unique<Win32WindowSystem>();
}

}  // namespace ui
