// SPDX-License-Identifier: MIT
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/win32ui/system.h"
#include "platform/win32ui/text_sdk.h"

namespace ui::win32 {
namespace {

// A call record from another thread: lParam points at the std::function.
constexpr UINT kCallMessage = WM_APP + 1;
// Posted once the window is on the screen.
constexpr UINT kShownMessage = WM_APP + 2;
// Posted when another thread has handed over a progress position.
constexpr UINT kHandedPosMessage = WM_APP + 3;

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
  auto* dialog = reinterpret_cast<SystemDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!dialog) return FALSE;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    return FALSE;
  }
  return dialog->Dispatch(window, message, wParam, lParam) ? TRUE : FALSE;
}

HWND Item(void* window, int id) { return GetDlgItem(static_cast<HWND>(window), id); }

LRESULT Send(void* window, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  HWND item = Item(window, id);
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

std::string WindowText(HWND window) {
  if (!window) return std::string();
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return Utf8(text.data(), length);
}

bool HasStyle(HWND window, LONG style) { return window && (GetWindowLongW(window, GWL_STYLE) & style) != 0; }

// A one-line label that the font makes wider than its box runs on, rather
// than breaking onto a line that the box cuts off: the dialog's font is
// another where the system lacks the template's.
void FitLabel(HWND dialog, HWND label, const ControlTemplate& control) {
  // A line of the dialog's font is 8 dialog units high.
  if (control.rect.height >= 16) return;
  RECT box{0, 0, control.rect.width, control.rect.height};
  MapDialogRect(dialog, &box);
  const std::wstring text = Wide(control.text);
  HDC dc = GetDC(label);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_SINGLELINE | ((control.style & kStyleNoPrefix) ? DT_NOPREFIX : 0));
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  const int edges = (control.style & kStyleSunken) ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
  if (needed.right + edges > box.right)
    SetWindowPos(label, nullptr, 0, 0, needed.right + edges, box.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Over its owner, or the middle of the screen's work area, and inside that
// area: the template places the window at the origin.
void Centre(HWND window, HWND owner) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT around = area;
  if (owner) GetWindowRect(owner, &around);
  RECT own{};
  GetWindowRect(window, &own);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  const LONG x = std::max(area.left, std::min((around.left + around.right - width) / 2, area.right - width));
  const LONG y = std::max(area.top, std::min((around.top + around.bottom - height) / 2, area.bottom - height));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsPushButton(ControlKind kind) { return kind == ControlKind::PushButton || kind == ControlKind::DefPushButton; }

}  // namespace

std::unique_ptr<SystemDialog> SystemDialog::Create(const DialogTemplate& dialog, IWindowEvents& events,
                                                   SystemDialog* owner) {
  std::unique_ptr<SystemDialog> created(new SystemDialog(dialog, events, owner));
  const std::vector<unsigned short> bytes = DialogTemplateBytes(dialog);
  HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                           owner ? static_cast<HWND>(owner->Handle()) : nullptr, DialogProc,
                                           reinterpret_cast<LPARAM>(created.get()));
  if (!window) return nullptr;
  return created;
}

SystemDialog::~SystemDialog() {
  Call([this] { DestroyWindow(static_cast<HWND>(m_window)); });
}

bool SystemDialog::OnWindowsThread() const {
  return GetWindowThreadProcessId(static_cast<HWND>(m_window), nullptr) == GetCurrentThreadId();
}

void SystemDialog::Call(const std::function<void()>& call) {
  HWND window = static_cast<HWND>(m_window);
  if (OnWindowsThread()) {
    ApplyHandedPos();
    call();
    return;
  }
  // Served by whatever loop the window's thread is in, nested boxes too.
  SendMessageW(window, kCallMessage, 0, reinterpret_cast<LPARAM>(&call));
}

bool SystemDialog::Dispatch(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_window = window;
      Initialise();
      return true;  // the system puts the focus on the first control
    case kCallMessage:
      ApplyHandedPos();
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return true;
    case kHandedPosMessage:
      ApplyHandedPos();
      return true;
    case kShownMessage:
      if (!m_bShown) {
        m_bShown = true;
        m_events.Shown();
      }
      return true;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return true;
    case WM_SYSCOMMAND:
      if (std::find(m_menuCommands.begin(), m_menuCommands.end(), static_cast<unsigned>(wParam & 0xFFF0)) ==
          m_menuCommands.end())
        return false;
      m_events.SysCommand(static_cast<unsigned>(wParam));
      return true;
    case WM_CLOSE:
      m_events.Cancel();
      return true;
    case WM_ACTIVATE:
      // Active again after a box: the dialog manager would put the focus on
      // the first control it finds, not where it was.
      return LOWORD(wParam) != WA_INACTIVE && GiveFocusBack();
    case WM_SETFOCUS: {
      if (GiveFocusBack()) return true;
      // The dialog manager would hand the focus on to a disabled control:
      // with none enabled, the dialog keeps it.
      HWND first = GetNextDlgTabItem(static_cast<HWND>(window), nullptr, FALSE);
      return !first || !IsWindowEnabled(first);
    }
    default:
      return false;
  }
}

// The control whose focus was taken when it was disabled gets it back, or,
// while still disabled, the dialog keeps it for it. False when none waits.
bool SystemDialog::GiveFocusBack() {
  if (m_nFocusTaken == kNoId) return false;
  HWND taken = Item(m_window, m_nFocusTaken);
  if (taken && IsWindowEnabled(taken)) {
    m_nFocusTaken = kNoId;
    SetFocus(taken);
  } else {
    SetFocus(static_cast<HWND>(m_window));
  }
  return true;
}

void SystemDialog::Initialise() {
  HWND dialog = static_cast<HWND>(m_window);
  // The children stand in template order, unnamed labels too.
  HWND child = GetWindow(dialog, GW_CHILD);
  for (const ControlTemplate& control : m_template.controls) {
    for (const std::string& entry : control.items) AddString(control.id, entry);
    if (!child) continue;
    if (control.kind == ControlKind::Static) FitLabel(dialog, child, control);
    child = GetWindow(child, GW_HWNDNEXT);
  }
}

void SystemDialog::OnCommand(int id, unsigned code) {
  const ControlTemplate* control = m_template.Find(id);
  if (!control) {
    // The dialog manager's Escape and Enter where the template has no such button.
    if (id == IDCANCEL) m_events.Cancel();
    if (id == IDOK) m_events.Command(IDOK, Command::Clicked);
    return;
  }
  switch (control->kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (code != BN_CLICKED) return;
      // Enter names the default button even when it is disabled or hidden.
      if (IsPushButton(control->kind) && (!IsEnabled(id) || !IsVisible(id))) return;
      m_events.Command(id, Command::Clicked);
      return;
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo:
      if (code == CBN_SELCHANGE) m_events.Command(id, Command::SelChange);
      return;
    case ControlKind::Edit:
      if (code == EN_KILLFOCUS) m_events.Command(id, Command::KillFocus);
      return;
    default:
      return;
  }
}

int SystemDialog::RunModal() {
  if (m_bEnded) return m_nResult;
  HWND window = static_cast<HWND>(m_window);
  HWND owner = m_owner ? static_cast<HWND>(m_owner->Handle()) : nullptr;
  if (!m_bShown) Centre(window, owner);
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  PostMessageW(window, kShownMessage, 0, 0);
  MSG msg;
  while (!m_bEnded) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // Whoever asked the program to quit asks the loop outside too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner first, so that it takes the activation back.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(window, SW_HIDE);
  return m_nResult;
}

void SystemDialog::End(int result) {
  m_bEnded = true;
  m_nResult = result;
  // Wakes the modal loop, which waits for posted messages only.
  PostMessageW(static_cast<HWND>(m_window), WM_NULL, 0, 0);
}

bool SystemDialog::AddSystemMenuItem(unsigned command, const std::string& text) {
  HWND window = static_cast<HWND>(m_window);
  HMENU menu = HasStyle(window, WS_SYSMENU) ? GetSystemMenu(window, FALSE) : nullptr;
  if (!menu) return false;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, command, Wide(text).c_str());
  m_menuCommands.push_back(command & 0xFFF0);
  return true;
}

void SystemDialog::SetIcon(int iconResource) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  const auto load = [&](int width, int height) {
    // Shared: the system keeps one copy and frees it.
    return reinterpret_cast<LPARAM>(LoadImageW(module, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                               GetSystemMetrics(width), GetSystemMetrics(height), LR_SHARED));
  };
  HWND window = static_cast<HWND>(m_window);
  if (const LPARAM big = load(SM_CXICON, SM_CYICON)) SendMessageW(window, WM_SETICON, ICON_BIG, big);
  if (const LPARAM small = load(SM_CXSMICON, SM_CYSMICON)) SendMessageW(window, WM_SETICON, ICON_SMALL, small);
}

void SystemDialog::SetText(int id, const std::string& text) {
  if (HWND item = Item(m_window, id)) SetWindowTextW(item, Wide(text).c_str());
}

std::string SystemDialog::Text(int id) const { return WindowText(Item(m_window, id)); }

void SystemDialog::Enable(int id, bool enable) {
  HWND item = Item(m_window, id);
  if (!item) return;
  HWND dialog = static_cast<HWND>(m_window);
  const bool hadFocus = !enable && GetFocus() == item;
  EnableWindow(item, enable ? TRUE : FALSE);
  // The system leaves no window with the focus, and Escape would no longer
  // reach the dialog while an operation runs. The control gets the focus
  // back once enabled, so that a keyboard user goes on where they were.
  if (hadFocus) {
    m_nFocusTaken = id;  // before WM_SETFOCUS comes
    SetFocus(dialog);
  }
  if (enable && id == m_nFocusTaken) {
    // While a box has just closed, the focus is nowhere until the dialog is
    // active again: WM_SETFOCUS gives it back then.
    HWND focus = GetFocus();
    if (focus) m_nFocusTaken = kNoId;
    if (focus == dialog) SetFocus(item);
  }
}

bool SystemDialog::IsEnabled(int id) const {
  HWND item = Item(m_window, id);
  return item && IsWindowEnabled(item);
}

void SystemDialog::Show(int id, bool show) {
  if (HWND item = Item(m_window, id)) ShowWindow(item, show ? SW_SHOWNA : SW_HIDE);
}

// The control's own state, also while the window is hidden.
bool SystemDialog::IsVisible(int id) const { return HasStyle(Item(m_window, id), WS_VISIBLE); }

void SystemDialog::SetCheck(int id, int state) { Send(m_window, id, BM_SETCHECK, state ? BST_CHECKED : BST_UNCHECKED); }

int SystemDialog::Check(int id) const { return Send(m_window, id, BM_GETCHECK) == BST_CHECKED ? 1 : 0; }

int SystemDialog::AddString(int id, const std::string& text) {
  const std::wstring wide = Wide(text);
  const LRESULT position = Send(m_window, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  return position < 0 ? -1 : static_cast<int>(position);
}

int SystemDialog::InsertString(int id, int index, const std::string& text) {
  if (index < -1) return -1;
  const std::wstring wide = Wide(text);
  const LRESULT position =
      Send(m_window, id, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str()));
  return position < 0 ? -1 : static_cast<int>(position);
}

int SystemDialog::Count(int id) const { return std::max(0, static_cast<int>(Send(m_window, id, CB_GETCOUNT))); }

std::string SystemDialog::ItemText(int id, int index) const {
  const LRESULT length = Send(m_window, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (index < 0 || length <= 0) return std::string();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      Send(m_window, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return copied < 0 ? std::string() : Utf8(text.data(), static_cast<int>(copied));
}

void SystemDialog::SetCurSel(int id, int index) { Send(m_window, id, CB_SETCURSEL, static_cast<WPARAM>(index)); }

int SystemDialog::CurSel(int id) const { return static_cast<int>(Send(m_window, id, CB_GETCURSEL)); }

void SystemDialog::SetRange(int id, int lower, int upper) {
  Send(m_window, id, PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int SystemDialog::SetPos(int id, int position) {
  return static_cast<int>(Send(m_window, id, PBM_SETPOS, static_cast<WPARAM>(position)));
}

int SystemDialog::Pos(int id) const { return static_cast<int>(Send(m_window, id, PBM_GETPOS)); }

int SystemDialog::SetPosFromAnyThread(int id, int position) {
  if (OnWindowsThread()) {
    ApplyHandedPos();
    const int before = SetPos(id, position);
    const std::lock_guard<std::mutex> lock(m_handed.lock);
    m_handed.last = position;
    return before;
  }
  bool post = false;
  int before = 0;
  {
    const std::lock_guard<std::mutex> lock(m_handed.lock);
    before = m_handed.last;
    m_handed.last = position;
    m_handed.waiting = true;
    m_handed.id = id;
    m_handed.position = position;
    post = !m_handed.posted;
    m_handed.posted = true;
  }
  if (post) PostMessageW(static_cast<HWND>(m_window), kHandedPosMessage, 0, 0);
  return before;
}

void SystemDialog::ApplyHandedPos() {
  int id = 0;
  int position = 0;
  {
    const std::lock_guard<std::mutex> lock(m_handed.lock);
    m_handed.posted = false;
    if (!m_handed.waiting) return;
    m_handed.waiting = false;
    id = m_handed.id;
    position = m_handed.position;
  }
  SetPos(id, position);
}

bool InitialiseControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  return InitCommonControlsEx(&controls) != FALSE;
}

}  // namespace ui::win32
