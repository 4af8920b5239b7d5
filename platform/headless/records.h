#pragma once
#include <string>

#include "platform/dialog/backend.h"

// What a headless window remembers of its run, for tests and for a
// non-interactive front end.
namespace ui {

enum class ChangeKind { Text, Enabled, Visible, Check, Items, Selection, Range, Position };

// One change of a control's state. `value` is the new state as text: the
// text, "1"/"0", an added entry, the selection index, "lower..upper" or the
// position.
struct ControlChange {
  int dialog = 0;  // template of the window
  int id = kNoId;
  ChangeKind what = ChangeKind::Text;
  std::string value;

  bool operator==(const ControlChange& other) const {
    return dialog == other.dialog && id == other.id && what == other.what && value == other.value;
  }
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  unsigned type = MB_OK;
  int answer = 0;
};

struct FileDialogRecord {
  FileDialogRequest request;
  FileDialogResult result = FileDialogResult::Cancelled;
  std::string path;  // with the default extension when the answer had none
};

}  // namespace ui
