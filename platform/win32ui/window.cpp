// SPDX-License-Identifier: MIT
#include "platform/win32ui/window.h"

#include <type_traits>

namespace ui {
namespace {

bool AnyKind(ControlKind) { return true; }

// Guards SetText only; GetText accepts every kind, so a drop-down list's text can be read but not
// set.
bool HasText(ControlKind kind) {
  return kind != ControlKind::DropDownList && kind != ControlKind::Progress && kind != ControlKind::Icon;
}

bool IsCheckable(ControlKind kind) { return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton; }

bool IsList(ControlKind kind) { return kind == ControlKind::DropDownList || kind == ControlKind::DropDownCombo; }

bool IsProgress(ControlKind kind) { return kind == ControlKind::Progress; }

// Only the bits under kMessageBoxIconMask count, so the button bits in the same value do not
// disturb the match.
win32::BoxIcon IconOf(unsigned type) {
  switch (type & kMessageBoxIconMask) {
    case MB_ICONERROR:
      return win32::BoxIcon::Error;
    case MB_ICONQUESTION:
      return win32::BoxIcon::Question;
    case MB_ICONEXCLAMATION:
      return win32::BoxIcon::Warning;
    case MB_ICONINFORMATION:
      return win32::BoxIcon::Information;
    default:
      return win32::BoxIcon::None;
  }
}

}  // namespace

// The Win32Window comes first because the SystemDialog needs it as its event sink. Until
// SystemDialog::Create returns, m_system is null, so nothing that runs during creation may rely on
// it.
std::unique_ptr<Win32Window> Win32Window::Create(const DialogTemplate& dialog, IDialogEvents& events,
                                                 Win32Window* owner) {
  std::unique_ptr<Win32Window> window(new Win32Window(dialog, events));
  // Capturing by reference holds on another thread too, since OnUiThread returns only after the
  // call has ended.
  const auto create = [&] {
    window->m_system = win32::SystemDialog::Create(dialog, *window, owner ? owner->m_system.get() : nullptr);
  };
  // A window belongs to the thread that creates it: its owner's, if any.
  if (owner)
    owner->OnUiThread(create);
  else
    create();
  if (!window->m_system) return nullptr;
  return window;
}

// m_system is declared last and so destroyed first, while m_template and m_events still exist for
// messages that arrive as the window goes. Its destructor destroys the window on the window's own
// thread.
Win32Window::~Win32Window() = default;

// SystemDialog::Call runs the action directly on the window's thread and otherwise sends it there
// and blocks. A caller must therefore hold no lock that the window's thread may want. The result
// type has to be default-constructible: if the message cannot be delivered, the action never runs
// and the empty value, such as 0 or false, is returned.
template <class Action>
auto Win32Window::OnUiThread(Action action) -> decltype(action()) {
  if constexpr (std::is_void_v<decltype(action())>) {
    m_system->Call(action);
  } else {
    decltype(action()) result{};
    m_system->Call([&] { result = action(); });
    return result;
  }
}

// The lookup runs on the calling thread without a lock, which works because m_template is const. A
// refused call never reaches the window's thread: GetCount on an edit box fails IsList and gives 0
// at once. `none` also fixes the result type, so setters pass false and return a true that nobody
// reads.
template <class Result, class Action>
Result Win32Window::WithControl(int id, bool (*accepts)(ControlKind), Result none, Action action) {
  const ControlTemplate* control = m_template.Find(id);
  if (!control || !accepts(control->kind)) return none;
  return OnUiThread([&]() -> Result { return action(*m_system); });
}

// Reached from the window's message handling, so the events object is called on the window's
// thread.
void Win32Window::Command(int id, win32::Command code) {
  m_events.OnCommand(id, code == win32::Command::Clicked     ? Notification::Clicked
                         : code == win32::Command::SelChange ? Notification::SelChange
                                                             : Notification::KillFocus);
}

// Not passed through OnUiThread: the modal loop reads the calling thread's message queue, so this
// must be called on the window's thread.
int Win32Window::RunModal() { return m_system->RunModal(); }

// Only records the result and wakes the modal loop, which then hides the window. The ended state
// is not reset, so a RunModal that starts afterwards returns this result without showing the
// window.
void Win32Window::EndDialog(int result) {
  OnUiThread([&] { m_system->End(result); });
}

// A chosen command is matched with its low four bits dropped, so ids must differ above them: 0x10
// and 0x20 are distinct, 0x10 and 0x11 are not. False when the window has no system menu.
bool Win32Window::AddSystemMenuItem(unsigned command, const std::string& text) {
  return OnUiThread([&] { return m_system->AddSystemMenuItem(command, text); });
}

void Win32Window::SetIcon(int iconResource) {
  OnUiThread([&] { m_system->SetIcon(iconResource); });
}

void Win32Window::SetText(int id, const std::string& text) {
  WithControl(id, HasText, false, [&](win32::SystemDialog& system) {
    system.SetText(id, text);
    return true;
  });
}

std::string Win32Window::GetText(int id) {
  return WithControl(id, AnyKind, std::string(), [&](win32::SystemDialog& system) { return system.Text(id); });
}

void Win32Window::Enable(int id, bool enable) {
  WithControl(id, AnyKind, false, [&](win32::SystemDialog& system) {
    system.Enable(id, enable);
    return true;
  });
}

bool Win32Window::IsEnabled(int id) {
  return WithControl(id, AnyKind, false, [&](win32::SystemDialog& system) { return system.IsEnabled(id); });
}

void Win32Window::Show(int id, bool show) {
  WithControl(id, AnyKind, false, [&](win32::SystemDialog& system) {
    system.Show(id, show);
    return true;
  });
}

// Tells the control's own state, so it can be true while the window itself is hidden.
bool Win32Window::IsVisible(int id) {
  return WithControl(id, AnyKind, false, [&](win32::SystemDialog& system) { return system.IsVisible(id); });
}

// Any state other than 0 checks the control, and GetCheck then gives 1.
void Win32Window::SetCheck(int id, int state) {
  WithControl(id, IsCheckable, false, [&](win32::SystemDialog& system) {
    system.SetCheck(id, state);
    return true;
  });
}

int Win32Window::GetCheck(int id) {
  return WithControl(id, IsCheckable, 0, [&](win32::SystemDialog& system) { return system.Check(id); });
}

int Win32Window::AddString(int id, const std::string& text) {
  return WithControl(id, IsList, -1, [&](win32::SystemDialog& system) { return system.AddString(id, text); });
}

// An index of -1 appends; anything lower is refused with -1, the same answer as for a control that
// is no list.
int Win32Window::InsertString(int id, int index, const std::string& text) {
  return WithControl(id, IsList, -1, [&](win32::SystemDialog& system) { return system.InsertString(id, index, text); });
}

int Win32Window::GetCount(int id) {
  return WithControl(id, IsList, 0, [&](win32::SystemDialog& system) { return system.Count(id); });
}

std::string Win32Window::GetItemText(int id, int index) {
  return WithControl(id, IsList, std::string(),
                     [&](win32::SystemDialog& system) { return system.ItemText(id, index); });
}

// An index of -1 clears the selection.
void Win32Window::SetCurSel(int id, int index) {
  WithControl(id, IsList, false, [&](win32::SystemDialog& system) {
    system.SetCurSel(id, index);
    return true;
  });
}

// A list with nothing selected gives -1, whereas an unknown id or another kind of control gives 0,
// the same as the first entry.
int Win32Window::GetCurSel(int id) {
  return WithControl(id, IsList, 0, [&](win32::SystemDialog& system) { return system.CurSel(id); });
}

void Win32Window::SetRange(int id, int lower, int upper) {
  WithControl(id, IsProgress, false, [&](win32::SystemDialog& system) {
    system.SetRange(id, lower, upper);
    return true;
  });
}

// Bypasses WithControl so that a worker does not wait for the window's thread. Off that thread the
// position is stored under a lock and one message is posted for however many positions pile up:
// after 10, 20 and 30 in quick succession only 30 may be drawn, while the calls still return the
// position set before each. Other calls apply a stored position before they run, so a following
// GetPos sees it.
int Win32Window::SetPos(int id, int position) {
  const ControlTemplate* control = m_template.Find(id);
  return control && IsProgress(control->kind) ? m_system->SetPosFromAnyThread(id, position) : 0;
}

int Win32Window::GetPos(int id) {
  return WithControl(id, IsProgress, 0, [&](win32::SystemDialog& system) { return system.Pos(id); });
}

// A worker that calls this blocks until the box is closed. Only MB_OKCANCEL brings a Cancel
// button; every other button set becomes a plain OK box.
int Win32Window::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  const win32::BoxButtons buttons =
      (type & kMessageBoxButtonsMask) == MB_OKCANCEL ? win32::BoxButtons::OkCancel : win32::BoxButtons::Ok;
  return OnUiThread([&] { return m_system->ShowMessageBox(text, caption, buttons, IconOf(type)); }) ? IDOK : IDCANCEL;
}

// `path` goes to the window's thread as the caller's own pointer, which stays valid because the
// caller waits for the dialog to close.
FileDialogResult Win32Window::FileDialog(const FileDialogRequest& request, std::string* path) {
  const win32::FileChoice choice = OnUiThread([&] {
    return m_system->FileDialog(
        {request.open, request.filter, request.defaultExtension, request.folder, request.fileName}, path);
  });
  return choice == win32::FileChoice::Ok          ? FileDialogResult::Ok
         : choice == win32::FileChoice::Cancelled ? FileDialogResult::Cancelled
                                                  : FileDialogResult::Failed;
}

}  // namespace ui
