// SPDX-License-Identifier: MIT
#include "tests/support/windowprobe_win.h"

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>

namespace probe {
namespace {

// Null when the dialog has no control of this ID.
HWND Item(void* dialog, int id) { return GetDlgItem(static_cast<HWND>(dialog), id); }

std::string Narrow(const wchar_t* text) {
  // With -1 as the length the size includes the terminator: "abc" gives 4, and the string is made
  // 3 long. A failed conversion gives 0 and so an empty string.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// What the two hooks and ModalWatch share. A hook procedure gets no pointer of the caller's, so
// the state is reached through g_watch.
struct WatchState {
  HWND owner = nullptr;
  int press = 0;
  std::wstring fileName;
  // A registered number is unique in the system, so it cannot be mistaken for a message the
  // dialogs use themselves.
  UINT probeMessage = RegisterWindowMessageW(L"quillon probe");
  HHOOK activateHook = nullptr;
  HHOOK messageHook = nullptr;
  // Windows already sent the probe's message. A box that is activated again, say after a click
  // elsewhere, is thus not read and answered twice.
  std::vector<HWND> noted;
  std::vector<Modal> seen;
};
// Null while no watch exists, which the hooks check. There is one pointer, so only one ModalWatch
// may live at a time.
WatchState* g_watch = nullptr;

// Called for each descendant of the window; adds its findings to the Modal behind `param` and
// returns TRUE to go on to the next.
BOOL CALLBACK NoteChild(HWND child, LPARAM param) {
  Modal& modal = *reinterpret_cast<Modal*>(param);
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  const std::string text = TextOf(child);
  if (!text.empty()) modal.texts.push_back(text);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  // Check boxes, radio buttons and group boxes are of class Button too. The type bits tell them
  // apart: 0 and 1 are the plain and the default push button.
  if (lstrcmpiW(className, L"Button") == 0 && (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON && (style & WS_VISIBLE))
    modal.buttons.push_back(GetDlgCtrlID(child));
  if (lstrcmpiW(className, L"ComboBox") == 0) {
    const LRESULT count = SendMessageW(child, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t entry[256] = {};
      // The length leaves out the terminator, so 255 characters are the most that fit. A longer
      // entry is noted as an empty text, which keeps the count and order of the entries.
      if (SendMessageW(child, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256)
        SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
      modal.texts.push_back(Narrow(entry));
    }
  }
  // An icon control may stand there without an image, so the control is asked for its icon as
  // well.
  if (lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
      SendMessageW(child, STM_GETICON, 0, 0) != 0)
    modal.icon = true;
  return TRUE;
}

BOOL CALLBACK TypeFileName(HWND child, LPARAM param) {
  // The file name field: a combo (explorer style) or an edit.
  const int id = GetDlgCtrlID(child);
  if (id == 0x47c || id == 0x480) SetWindowTextW(child, reinterpret_cast<const wchar_t*>(param));
  return TRUE;
}

// "#32770" is the system's class for dialogs, message boxes included. A longer class name is cut
// to 15 characters and still cannot match.
bool IsDialogWindow(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpW(className, L"#32770") == 0;
}

// A window is noted when it is activated and read when its own loop takes
// the probe's message, that is once it has initialised itself.
LRESULT CALLBACK ActivateHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_watch) {
    HWND window = reinterpret_cast<HWND>(wParam);
    std::vector<HWND>& noted = g_watch->noted;
    if (window != g_watch->owner && IsDialogWindow(window) &&
        std::find(noted.begin(), noted.end(), window) == noted.end()) {
      noted.push_back(window);
      // Posted, because a sent message would go straight to the window procedure and never pass
      // the message hook.
      PostMessageW(window, g_watch->probeMessage, 0, 0);
    }
  }
  // The chain's answer must be handed back: a nonzero value here would forbid the activation.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
  MSG& msg = *reinterpret_cast<MSG*>(lParam);
  // A loop that peeks without removing shows the hook the same message again; acting only on
  // removal answers each box once.
  if (code == HC_ACTION && wParam == PM_REMOVE && g_watch && msg.message == g_watch->probeMessage) {
    HWND window = msg.hwnd;
    // The box's own procedure then gets a message that does nothing.
    msg.message = WM_NULL;
    // Read before the name is typed and the button pressed, so the record shows the box as it came
    // up.
    g_watch->seen.push_back(Read(window, g_watch->owner));
    if (!g_watch->fileName.empty())
      EnumChildWindows(window, TypeFileName, reinterpret_cast<LPARAM>(g_watch->fileName.c_str()));
    // Posted, so the hook returns first and the box closes from its own loop, not from within the
    // hook.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(g_watch->press, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

std::string ClassOf(void* dialog, int id) {
  wchar_t name[64] = {};
  if (HWND item = Item(dialog, id)) GetClassNameW(item, name, 64);
  return Narrow(name);
}

// Empty for a null window; a text longer than 511 characters is cut there.
std::string TextOf(void* window) {
  wchar_t text[512] = {};
  if (window) GetWindowTextW(static_cast<HWND>(window), text, 512);
  return Narrow(text);
}

std::string TextOf(void* dialog, int id) { return TextOf(Item(dialog, id)); }

std::vector<int> PixelRect(void* dialog, int id) {
  RECT rect{};
  GetWindowRect(Item(dialog, id), &rect);
  // Turns the screen position into one within the dialog's client area, taking the rectangle as
  // two points. With the client area at 100, 80 a control at 110, 100 comes out at 10, 20.
  MapWindowPoints(nullptr, static_cast<HWND>(dialog), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::vector<int> MappedRect(void* dialog, int x, int y, int width, int height) {
  // Position and size each, as the dialog maps a control's.
  RECT rect{x, y, width, height};
  // Scales each of the four values by itself, so a size in the right and bottom fields is mapped
  // as a size. With a font of base units 8 by 16, 50 by 14 becomes 100 by 28.
  MapDialogRect(static_cast<HWND>(dialog), &rect);
  return {rect.left, rect.top, rect.right, rect.bottom};
}

std::vector<int> ScreenRect(void* window) {
  RECT rect{};
  GetWindowRect(static_cast<HWND>(window), &rect);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool Enabled(void* window) { return IsWindowEnabled(static_cast<HWND>(window)) != FALSE; }

bool HasWindowIcon(void* window) {
  return SendMessageW(static_cast<HWND>(window), WM_GETICON, ICON_BIG, 0) != 0 &&
         SendMessageW(static_cast<HWND>(window), WM_GETICON, ICON_SMALL, 0) != 0;
}

std::string LastSystemMenuEntry(void* window) {
  // FALSE asks for the window's own copy of the menu, with the entries it added; TRUE would reset
  // the menu to the default.
  HMENU menu = GetSystemMenu(static_cast<HWND>(window), FALSE);
  const int count = GetMenuItemCount(menu);
  wchar_t text[128] = {};
  if (count > 0) GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 128, MF_BYPOSITION);
  return Narrow(text);
}

void Close(void* window) { SendMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0); }

void SysCommand(void* window, unsigned command) { SendMessageW(static_cast<HWND>(window), WM_SYSCOMMAND, command, 0); }

// Goes to the window directly, with no control involved, so it arrives even where the control is
// disabled or absent. Being sent, it returns only when handled: if it opens a modal box, after
// that box has closed.
void Command(void* window, int id) {
  SendMessageW(static_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void Click(void* dialog, int id) { SendMessageW(Item(dialog, id), BM_CLICK, 0, 0); }

void ChooseEntry(void* dialog, int id, int index) {
  HWND list = Item(dialog, id);
  // Selecting by message makes the list send no notification, hence the one below. `index` counts
  // in the list's own order, which for a sorted list is the sorted one.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // What the list sends when the user picks an entry.
  SendMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// `from` takes the focus first so that it has one to lose. SetFocus works only for windows of the
// calling thread.
void MoveFocus(void* dialog, int from, int to) {
  SetFocus(Item(dialog, from));
  SetFocus(Item(dialog, to));
}

Modal Read(void* window, void* owner) {
  Modal modal;
  modal.caption = TextOf(window);
  // False without an owner to compare with, even if the window has none either.
  modal.ownedBy = owner && GetWindow(static_cast<HWND>(window), GW_OWNER) == owner;
  EnumChildWindows(static_cast<HWND>(window), NoteChild, reinterpret_cast<LPARAM>(&modal));
  return modal;
}

bool CommonControlsSix() {
  // The program's manifest redirects the DLL to the side-by-side assembly.
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof data;
  return FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &data) !=
         FALSE;
}

bool PerMonitorDpiAware() {
  // By name: the declarations want a newer system than the build targets.
  // Wine, unlike Windows 10, tells no version 2 apart from version 1.
  using GetContext = HANDLE(WINAPI*)();
  using Awareness = int(WINAPI*)(HANDLE);
  // The module is only looked up, not loaded, so there is no reference to give back.
  HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto get =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  const auto awareness =
      reinterpret_cast<Awareness>(reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  // On a system without these functions the answer is false.
  return get && awareness && awareness(get()) == 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
}

std::vector<int> IconSizes(int id) {
  // The group's directory: a 6-byte header, then 14-byte entries whose
  // first byte is the width, 0 standing for 256.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  std::vector<int> sizes;
  if (!bytes) return sizes;
  // The count is stored low byte first at offset 4. The widths then lie at offsets 6, 20, 34 and
  // so on.
  const int count = bytes[4] | (bytes[5] << 8);
  for (int i = 0; i < count; ++i) sizes.push_back(bytes[6 + 14 * i] == 0 ? 256 : bytes[6 + 14 * i]);
  return sizes;
}

ModalWatch::ModalWatch(void* owner, int press, const std::string& fileName) {
  g_watch = new WatchState;
  g_watch->owner = static_cast<HWND>(owner);
  g_watch->press = press;
  const int size = MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, nullptr, 0);
  g_watch->fileName.assign(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, fileName.c_str(), -1, g_watch->fileName.data(), size);
  // Drops the terminator that the size counted. An empty name gives size 1 and ends up empty, and
  // the hook then types nothing.
  g_watch->fileName.resize(static_cast<std::size_t>(size - 1));
  // The state is complete before the hooks go in, since they read it. They are set for the calling
  // thread alone, so the watch must be made on the thread that shows the boxes.
  g_watch->activateHook = SetWindowsHookExW(WH_CBT, ActivateHook, nullptr, GetCurrentThreadId());
  g_watch->messageHook = SetWindowsHookExW(WH_GETMESSAGE, MessageHook, nullptr, GetCurrentThreadId());
}

ModalWatch::~ModalWatch() {
  // The hooks go first, so that none runs on a deleted state.
  UnhookWindowsHookEx(g_watch->activateHook);
  UnhookWindowsHookEx(g_watch->messageHook);
  delete g_watch;
  g_watch = nullptr;
}

// The reference is good only while the watch lives; a test that needs the list longer copies it.
const std::vector<Modal>& ModalWatch::Seen() const { return g_watch->seen; }

}  // namespace probe

namespace probe {
namespace {

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  return wide;
}

struct OtherDialog {
  HWND dialog;
  HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM param) {
  OtherDialog& search = *reinterpret_cast<OtherDialog*>(param);
  // Returning TRUE passes over this window; the first other visible dialog ends the search.
  if (window == search.dialog || !IsWindowVisible(window) || !IsDialogWindow(window)) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

// WM_NULL has no effect, but the window's thread must take it, so a reply shows that its loop
// still runs. A hung thread, or 5 seconds without a reply, gives false.
bool Answers(void* window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(static_cast<HWND>(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

struct TitleSearch {
  std::string title;
  HWND found;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM param) {
  TitleSearch& search = *reinterpret_cast<TitleSearch*>(param);
  // rfind from position 0 asks whether the text begins with the title, so "Test" finds "Test
  // dialog".
  if (!IsWindowVisible(window) || TextOf(window).rfind(search.title, 0) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

// Searches the top-level windows of all programs on the desktop, so the title should be
// distinctive; null when none matches.
void* WindowTitled(const std::string& title) {
  TitleSearch search{title, nullptr};
  EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Enabled(void* dialog, int id) { return IsWindowEnabled(Item(dialog, id)) != FALSE; }

void Focus(void* dialog, int id) {
  // TRUE says that the first argument is a handle. Unlike a bare SetFocus, this lets the dialog
  // keep its default button in step, and it also works from another thread.
  SendMessageW(static_cast<HWND>(dialog), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(dialog, id)), TRUE);
}

Keyboard KeyboardOf(void* window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Asks the thread that owns the window, since GetFocus would tell only of the calling thread.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(static_cast<HWND>(window), nullptr), &info)) return Keyboard{};
  return Keyboard{info.hwndFocus, info.hwndActive};
}

void* ControlOf(void* dialog, int id) { return Item(dialog, id); }

// Posted so that the keys pass through the message loop, where dialog handling turns Escape into a
// cancel. The top two bits of the second message mark a key that was down and is now released.
void PressEscape(void* target) {
  PostMessageW(static_cast<HWND>(target), WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(static_cast<HWND>(target), WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
}

void* OtherDialogOf(void* dialog) {
  OtherDialog search{static_cast<HWND>(dialog), nullptr};
  EnumThreadWindows(GetWindowThreadProcessId(search.dialog, nullptr), FindOtherDialog,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns before the box has dealt with it, unlike Command, which waits.
void Press(void* box, int id) { PostMessageW(static_cast<HWND>(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

bool SavePicture(void* window, const std::string& path) {
  // What the screen shows of the window: a display that keeps the pixels
  // of windows (X under Wine) is needed, not the null driver.
  HWND handle = static_cast<HWND>(window);
  RECT rect{};
  GetWindowRect(handle, &rect);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen, not the new memory context: that one holds a monochrome bitmap at
  // first and would give a black and white picture.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
  HGDIOBJ before = SelectObject(dc, bitmap);
  const bool printed =
      BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY) != FALSE;
  // The bitmap must be out of the context before GDI+ takes it over.
  SelectObject(dc, before);
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  bool saved = false;
  if (printed && Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      // The inner block destroys the picture before GDI+ is shut down, as its objects must not
      // outlive it.
      Gdiplus::Bitmap picture(bitmap, nullptr);
      // The format follows from this class ID, not from the ending of `path`.
      const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
      saved = picture.Save(Wide(path).c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return saved;
}

}  // namespace probe
