// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// What a test reads of the system's windows, in standard types: the tests
// of the window see our names, which windows.h would redefine.
namespace probe {

std::string ClassOf(void* dialog, int id);
std::string TextOf(void* window);
std::string TextOf(void* dialog, int id);
// The control's rectangle in the dialog's client area, and the template's
// rectangle mapped from dialog units by the system, as x, y, w, h.
std::vector<int> PixelRect(void* dialog, int id);
std::vector<int> MappedRect(void* dialog, int x, int y, int width, int height);
// A window's rectangle on the screen, as x, y, w, h.
std::vector<int> ScreenRect(void* window);
bool Enabled(void* window);
bool HasWindowIcon(void* window);
// The system menu's last entry.
std::string LastSystemMenuEntry(void* window);

// What the system tells the dialog.
void Close(void* window);
void SysCommand(void* window, unsigned command);
void Command(void* window, int id);  // as the dialog manager sends for Enter and Escape
void Click(void* dialog, int id);
void ChooseEntry(void* dialog, int id, int index);  // a user's choice in a list
void MoveFocus(void* dialog, int from, int to);

// From any thread. The window's thread answers a message: its loop is
// served. The other thread's dialog box that is up (not `dialog`), or null.
bool Answers(void* window);
// A visible top-level window whose title begins with `title`, or null.
void* WindowTitled(const std::string& title);
bool Enabled(void* dialog, int id);
// Moves the keyboard focus to the dialog's control `id`, as a click on it would.
void Focus(void* dialog, int id);
// The window that has the keyboard focus in `window`'s thread, and the
// thread's active window (the focus is none while another program's is),
// read at one moment.
struct Keyboard {
  void* focus = nullptr;
  void* active = nullptr;
};
Keyboard KeyboardOf(void* window);
// The dialog's control `id`, as the system names it.
void* ControlOf(void* dialog, int id);
// Escape pressed and released on `target`, as the system posts it.
void PressEscape(void* target);
void* OtherDialogOf(void* dialog);
// Presses a button of a box from another thread.
void Press(void* box, int id);
// The window as it draws itself, as a PNG file.
bool SavePicture(void* window, const std::string& path);

// Whether the common controls this program runs with are those of
// version 6, which only a manifest gives.
bool CommonControlsSix();
// Whether the manifest made the process aware of each monitor's DPI.
bool PerMonitorDpiAware();
// The pixel sizes that the program's icon resource `id` holds.
std::vector<int> IconSizes(int id);

// The next modal window that comes up on this thread: what it shows, then
// a button pressed, after `fileName` has been typed where a file dialog
// takes it.
struct Modal {
  std::string caption;
  std::vector<std::string> texts;  // of its children
  std::vector<int> buttons;        // identifiers of its push buttons
  bool icon = false;
  bool ownedBy = false;  // by the window given to Watch
};
Modal Read(void* window, void* owner = nullptr);

class ModalWatch {
 public:
  ModalWatch(void* owner, int press, const std::string& fileName = std::string());
  ~ModalWatch();
  const std::vector<Modal>& Seen() const;
};

}  // namespace probe
