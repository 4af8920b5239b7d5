// SPDX-License-Identifier: MIT
#include "platform/headless/window.h"

#include <algorithm>
#include <mutex>

#include "platform/headless/toolkit.h"

namespace ui {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessToolkit& toolkit, const DialogTemplate& dialog, IDialogEvents& events,
                               HeadlessWindow* parent)
    : m_toolkit(toolkit),
      m_events(events),
      m_parent(parent),
      m_dialogId(dialog.id),
      m_title(dialog.title),
      m_bSystemMenu((dialog.style & kDialogSystemMenu) != 0) {
  for (const ControlTemplate& source : dialog.controls) {
    // Maps the id to a position in m_controls. If an id occurs twice, emplace keeps the first, so
    // lookups reach that control. Controls without an id stay out of the index but still count
    // when a radio group is measured.
    if (source.id != kNoId) m_index.emplace(source.id, m_controls.size());
    m_controls.emplace_back(source);
  }
  // The dialog manager gives the focus to the first control a Tab would reach.
  for (const HeadlessControl& control : m_controls) {
    if ((control.style & kStyleTabStop) && control.enabled && control.visible && control.id != kNoId) {
      m_nFocus = control.id;
      break;
    }
  }
  // Comes last, so another thread that looks the window up finds its controls and focus already
  // set.
  m_toolkit.Register(this);
}

HeadlessWindow::~HeadlessWindow() { m_toolkit.Unregister(this); }

HeadlessControl* HeadlessWindow::Find(int id) {
  const auto found = m_index.find(id);
  return found == m_index.end() ? nullptr : &m_controls[found->second];
}

// The lookup for what a user does: a disabled or hidden control cannot be clicked, typed into or
// focused. The setters for the program use Find and reach such controls too.
HeadlessControl* HeadlessWindow::Usable(int id) {
  HeadlessControl* control = Find(id);
  return control && control->enabled && control->visible ? control : nullptr;
}

// Moves the focus and returns the edit field that lost it, so that the caller can send the notice
// after releasing the lock. From edit 10 to button 11 it returns 10; a second move to 11, or
// leaving a button, returns kNoId. The caller holds the lock.
int HeadlessWindow::MoveFocus(int id) {
  if (m_nFocus == id) return kNoId;
  const HeadlessControl* previous = Find(m_nFocus);
  m_nFocus = id;
  return previous && previous->kind == ControlKind::Edit ? previous->id : kNoId;
}

// Called with the lock released, because the handler may call back into the window or wait for a
// thread that needs the lock.
void HeadlessWindow::NotifyKillFocus(int editId) {
  if (editId != kNoId) m_events.OnCommand(editId, Notification::KillFocus);
}

// Both forms of Change expect the caller to hold the toolkit's lock, since the change goes
// straight into the shared record and on to the listener.
void HeadlessWindow::Change(int id, ChangeKind what, const std::string& text) {
  m_toolkit.RecordChange({m_dialogId, id, what, text, 0, 0});
}

void HeadlessWindow::Change(int id, ChangeKind what, int value, int upper) {
  m_toolkit.RecordChange({m_dialogId, id, what, std::string(), value, upper});
}

// Plays a click in this order: move the focus, tell the edit field that was left, change the check
// state, send Clicked. False means that the control was not usable and that nothing happened.
bool HeadlessWindow::Click(int id) {
  int losing = kNoId;
  bool notify = false;
  {
    Guard lock(m_toolkit.Lock());
    HeadlessControl* control = Usable(id);
    if (!control) return false;
    losing = MoveFocus(id);
    notify = control->IsButton();
  }
  NotifyKillFocus(losing);
  if (!notify) return true;
  {
    // The focus handler may have changed the control.
    Guard lock(m_toolkit.Lock());
    HeadlessControl* control = Usable(id);
    // The focus handler disabled or hid the control, so the click ends here without Clicked. The
    // result is still true, as the focus has moved.
    if (!control) return true;
    if (control->kind == ControlKind::CheckBox) {
      // Set before Clicked is sent, so a handler that calls GetCheck reads the new state.
      control->check = control->check ? 0 : 1;
      Change(id, ChangeKind::Check, control->check);
    } else if (control->kind == ControlKind::RadioButton) {
      // Usable has just found the id, so the subscript adds no entry to the index.
      SelectRadio(m_index[id]);
    }
  }
  m_events.OnCommand(id, Notification::Clicked);
  return true;
}

// Checks one radio button and clears the others of its group. With the group style on controls 0
// and 3, index 1 gives first 0 and end 3, so controls 0 to 2 are visited. The caller holds the
// lock.
void HeadlessWindow::SelectRadio(std::size_t index) {
  // A group runs from a control that starts one up to the next that does.
  std::size_t first = index;
  while (first > 0 && (m_controls[first].style & kStyleGroup) == 0) --first;
  // Starts behind the clicked control, which may itself carry the group style and would otherwise
  // end its own group.
  std::size_t end = index + 1;
  while (end < m_controls.size() && (m_controls[end].style & kStyleGroup) == 0) ++end;
  for (std::size_t i = first; i < end; ++i) {
    HeadlessControl& radio = m_controls[i];
    const int state = i == index ? 1 : 0;
    // Other kinds of control inside the group are passed over, and a button already in its state
    // records nothing, so clicking the checked one again leaves no change.
    if (radio.kind == ControlKind::RadioButton && radio.check != state) {
      radio.check = state;
      Change(radio.id, ChangeKind::Check, state);
    }
  }
}

bool HeadlessWindow::SelectItem(int id, int index) {
  int losing = kNoId;
  {
    Guard lock(m_toolkit.Lock());
    HeadlessControl* control = Usable(id);
    // Everything is tested before the focus moves, so a refused choice has no side effect.
    if (!control || !control->IsList() || index < 0 || index >= static_cast<int>(control->items.size())) return false;
    losing = MoveFocus(id);
  }
  NotifyKillFocus(losing);
  {
    Guard lock(m_toolkit.Lock());
    HeadlessControl* control = Find(id);
    // Tested again because the lock was released for the focus notice, whose handler may have
    // worked on the list.
    if (index < static_cast<int>(control->items.size())) SetSelection(*control, index);
  }
  // Sent even if the entry was already selected, whereas the record gets a Selection change only
  // when the index differs.
  m_events.OnCommand(id, Notification::SelChange);
  return true;
}

// Replaces the whole text; it does not append. The handler hears only that another edit field lost
// the focus, while the new text reaches the record and the listener.
bool HeadlessWindow::TypeText(int id, const std::string& text) {
  int losing = kNoId;
  {
    Guard lock(m_toolkit.Lock());
    HeadlessControl* control = Usable(id);
    if (!control || (control->kind != ControlKind::Edit && control->kind != ControlKind::DropDownCombo)) return false;
    losing = MoveFocus(id);
  }
  NotifyKillFocus(losing);
  Guard lock(m_toolkit.Lock());
  SetControlText(*Find(id), text);
  return true;
}

// Moves the focus without a click. Kinds that only display something are refused; a control that
// already has the focus gives true and sends no notice.
bool HeadlessWindow::Focus(int id) {
  int losing = kNoId;
  {
    Guard lock(m_toolkit.Lock());
    const HeadlessControl* control = Usable(id);
    if (!control || control->kind == ControlKind::Static || control->kind == ControlKind::GroupBox ||
        control->kind == ControlKind::Icon || control->kind == ControlKind::Progress)
      return false;
    losing = MoveFocus(id);
  }
  NotifyKillFocus(losing);
  return true;
}

bool HeadlessWindow::KillFocus(int id) {
  int losing = kNoId;
  {
    Guard lock(m_toolkit.Lock());
    // While nothing has the focus m_nFocus is kNoId, so without the first test a call with kNoId
    // would count as a match.
    if (id == kNoId || m_nFocus != id) return false;
    losing = MoveFocus(kNoId);
  }
  NotifyKillFocus(losing);
  return true;
}

// Presses the focused push button, or OK when the focus is elsewhere: from an edit field it sends
// IDOK, from a focused Cancel button the id of Cancel. The focus does not move, so no KillFocus
// comes first.
bool HeadlessWindow::PressEnter() {
  int pressed = IDOK;
  {
    Guard lock(m_toolkit.Lock());
    const HeadlessControl* focused = Usable(m_nFocus);
    if (focused && focused->IsPushButton() && focused->id != IDOK) {
      pressed = focused->id;
    } else {
      const HeadlessControl* ok = Find(IDOK);
      // A disabled or hidden OK button swallows the key. If the template has no OK control at all,
      // IDOK is sent nonetheless.
      if (ok && !(ok->enabled && ok->visible)) return false;
    }
  }
  m_events.OnCommand(pressed, Notification::Clicked);
  return true;
}

// Only informs the handler. The window counts as ended once EndDialog is called.
void HeadlessWindow::PressEscape() { m_events.OnCancel(); }

void HeadlessWindow::CloseBox() { m_events.OnCancel(); }

bool HeadlessWindow::ChooseSystemMenuItem(unsigned command) {
  {
    Guard lock(m_toolkit.Lock());
    // Only commands added by AddSystemMenuItem can be chosen; others return false and send
    // nothing.
    if (std::none_of(m_systemMenu.begin(), m_systemMenu.end(),
                     [command](const auto& item) { return item.first == command; }))
      return false;
  }
  m_events.OnSysCommand(command);
  return true;
}

int HeadlessWindow::FocusedId() const {
  Guard lock(m_toolkit.Lock());
  return m_nFocus;
}

bool HeadlessWindow::Ended() const {
  Guard lock(m_toolkit.Lock());
  return m_bEnded;
}

int HeadlessWindow::Result() const {
  Guard lock(m_toolkit.Lock());
  return m_nResult;
}

int HeadlessWindow::Icon() const {
  Guard lock(m_toolkit.Lock());
  return m_nIcon;
}

std::vector<std::string> HeadlessWindow::SystemMenu() const {
  Guard lock(m_toolkit.Lock());
  std::vector<std::string> texts;
  for (const auto& item : m_systemMenu) texts.push_back(item.second);
  return texts;
}

bool HeadlessWindow::Appear() {
  {
    Guard lock(m_toolkit.Lock());
    if (m_bAppeared) return false;
    // Set under the lock before the notice goes out, so OnShown is sent once even if two threads
    // call Appear. A window shown earlier is not announced again by RunModal.
    m_bAppeared = true;
  }
  m_events.OnShown();
  return true;
}

// Announces the window, lets the modal handler play the user, then waits. EndDialog may come from
// OnShown, from that handler or from another thread; if it came before the wait, the condition
// already holds and the result is returned at once.
int HeadlessWindow::RunModal() {
  Appear();
  m_toolkit.EnterModal(*this);
  std::unique_lock<std::recursive_mutex> lock(m_toolkit.Lock());
  // Waiting gives up one level of the recursive lock. A caller that already held it would keep
  // other threads out of EndDialog, so RunModal must be entered without it.
  m_ended.wait(lock, [this] { return m_bEnded; });
  return m_nResult;
}

void HeadlessWindow::EndDialog(int result) {
  Guard lock(m_toolkit.Lock());
  // Flag and result change under the lock that RunModal tests them with, so the wake-up cannot
  // slip in between its test and its wait.
  m_bEnded = true;
  m_nResult = result;
  m_ended.notify_all();
}

bool HeadlessWindow::AddSystemMenuItem(unsigned command, const std::string& text) {
  Guard lock(m_toolkit.Lock());
  // A window whose template lacks the system menu style has no menu to extend.
  if (!m_bSystemMenu) return false;
  m_systemMenu.emplace_back(command, text);
  return true;
}

void HeadlessWindow::SetIcon(int iconResource) {
  Guard lock(m_toolkit.Lock());
  m_nIcon = iconResource;
}

// Shared by typing, SetText and the selection of a combo; the caller holds the lock. A drop-down
// list is skipped because its text comes from its selection, and an equal text records no change.
void HeadlessWindow::SetControlText(HeadlessControl& control, const std::string& text) {
  if (control.kind == ControlKind::DropDownList || control.text == text) return;
  control.text = text;
  Change(control.id, ChangeKind::Text, text);
}

void HeadlessWindow::SetText(int id, const std::string& text) {
  Guard lock(m_toolkit.Lock());
  if (HeadlessControl* control = Find(id)) SetControlText(*control, text);
}

std::string HeadlessWindow::GetText(int id) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  return control ? control->DisplayText() : std::string();
}

// The pointer to member lets Enable and Show share one path. Setting a flag to the value it has
// records nothing, so enabling an enabled control is silent.
void HeadlessWindow::SetFlag(int id, bool HeadlessControl::*flag, ChangeKind what, bool value) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  if (!control || control->*flag == value) return;
  control->*flag = value;
  Change(id, what, value ? 1 : 0);
}

bool HeadlessWindow::Flag(int id, bool HeadlessControl::*flag) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  // An unknown id reads as false, that is as disabled and hidden.
  return control && control->*flag;
}

void HeadlessWindow::Enable(int id, bool enable) {
  SetFlag(id, &HeadlessControl::enabled, ChangeKind::Enabled, enable);
}

bool HeadlessWindow::IsEnabled(int id) { return Flag(id, &HeadlessControl::enabled); }

void HeadlessWindow::Show(int id, bool show) { SetFlag(id, &HeadlessControl::visible, ChangeKind::Visible, show); }

bool HeadlessWindow::IsVisible(int id) { return Flag(id, &HeadlessControl::visible); }

void HeadlessWindow::SetCheck(int id, int state) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  // Every state but zero becomes 1. The other buttons of a radio group are left alone here; only a
  // click clears them.
  const int check = state ? 1 : 0;
  if (!control || !control->IsButton() || control->check == check) return;
  control->check = check;
  Change(id, ChangeKind::Check, check);
}

int HeadlessWindow::GetCheck(int id) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  return control ? control->check : 0;
}

int HeadlessWindow::AddString(int id, const std::string& text) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  // InsertString takes the lock a second time, which the recursive mutex allows. Holding it
  // throughout keeps the position valid until the entry is in.
  return control && control->IsList() ? InsertString(id, control->AddPosition(text), text) : -1;
}

int HeadlessWindow::InsertString(int id, int index, const std::string& text) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  const int count = control ? static_cast<int>(control->items.size()) : 0;
  // With three entries the indexes -1 to 3 are accepted; both -1 and 3 append and return 3.
  if (!control || !control->IsList() || index < -1 || index > count) return -1;
  const int position = index == -1 ? count : index;
  control->items.insert(control->items.begin() + position, text);
  // Keeps the same entry selected: with selection 2, an insert at 1 makes it 3. No Selection
  // change is recorded for this, and -1 stays -1 because a position is never negative.
  if (control->selection >= position) ++control->selection;
  Change(id, ChangeKind::Items, text);
  return position;
}

int HeadlessWindow::GetCount(int id) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  return control ? static_cast<int>(control->items.size()) : 0;
}

std::string HeadlessWindow::GetItemText(int id, int index) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  if (!control || index < 0 || index >= static_cast<int>(control->items.size())) return std::string();
  return control->items[static_cast<std::size_t>(index)];
}

void HeadlessWindow::SetSelection(HeadlessControl& control, int index) {
  if (control.selection == index) return;
  control.selection = index;
  // Recorded before the text of a combo is updated, so one choice there gives a Selection change
  // followed by a Text change if the text differs.
  Change(control.id, ChangeKind::Selection, index);
  // The edit field of a combo shows the chosen entry.
  if (control.kind == ControlKind::DropDownCombo)
    SetControlText(control, index >= 0 ? control.items[static_cast<std::size_t>(index)] : std::string());
}

void HeadlessWindow::SetCurSel(int id, int index) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  if (!control || !control->IsList()) return;
  // An index outside the list clears the selection.
  SetSelection(*control, index >= 0 && index < static_cast<int>(control->items.size()) ? index : -1);
}

int HeadlessWindow::GetCurSel(int id) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  // A list with nothing selected gives -1, while an unknown id or another kind of control gives 0.
  return control && control->IsList() ? control->selection : 0;
}

// With the range 0 to 100 a position of 120 becomes 100. If lower is 50 and upper 10, the inner
// maximum makes both bounds 50, so the position is 50. The caller holds the lock.
void HeadlessWindow::SetPosition(HeadlessControl& control, int position) {
  // A bar never shows a position outside its range.
  const int clamped = std::min(std::max(position, control.lower), std::max(control.lower, control.upper));
  if (control.position == clamped) return;
  control.position = clamped;
  Change(control.id, ChangeKind::Position, clamped);
}

void HeadlessWindow::SetRange(int id, int lower, int upper) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  if (!control || control->kind != ControlKind::Progress) return;
  if (control->lower != lower || control->upper != upper) {
    control->lower = lower;
    control->upper = upper;
    Change(id, ChangeKind::Range, lower, upper);
  }
  // The old position must fit the new range: 80 with a range of 0 to 50 becomes 50, recorded after
  // the Range change.
  SetPosition(*control, control->position);
}

int HeadlessWindow::SetPos(int id, int position) {
  Guard lock(m_toolkit.Lock());
  HeadlessControl* control = Find(id);
  if (!control || control->kind != ControlKind::Progress) return 0;
  // Read before the update, as the caller gets the position the bar had until now.
  const int previous = control->position;
  SetPosition(*control, position);
  return previous;
}

int HeadlessWindow::GetPos(int id) {
  Guard lock(m_toolkit.Lock());
  const HeadlessControl* control = Find(id);
  return control ? control->position : 0;
}

int HeadlessWindow::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  // Blocks the calling thread until the handler has answered; call it without the lock, or other
  // threads cannot use the windows meanwhile.
  return m_toolkit.AskMessageBox(text, caption, type);
}

FileDialogResult HeadlessWindow::FileDialog(const FileDialogRequest& request, std::string* path) {
  return m_toolkit.AskFileDialog(request, path);
}

}  // namespace ui
