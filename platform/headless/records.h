// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/dialog/backend.h"

// What a headless window remembers of its run, for tests and for a
// non-interactive front end.
namespace ui {

enum class ChangeKind { Text, Enabled, Visible, Check, Items, Selection, Range, Position };

// One change of a control's state, in the type the state has.
struct ControlChange {
  int dialog = 0;  // template of the window
  int id = kNoId;
  ChangeKind what = ChangeKind::Text;
  std::string text;  // Text: the new text; Items: the added entry
  // Enabled, Visible: 1 or 0; Check: the check state; Selection: the index;
  // Position: the position; Range: the lower end.
  int value = 0;
  int upper = 0;  // Range: the upper end

  bool operator==(const ControlChange& other) const {
    return dialog == other.dialog && id == other.id && what == other.what && text == other.text &&
           value == other.value && upper == other.upper;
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
