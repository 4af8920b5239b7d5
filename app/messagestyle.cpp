// SPDX-License-Identifier: MIT
#include "app/messagestyle.h"

#include "platform/dialog/backend.h"

// Turns a message into the caption, icon and buttons of its box, while MessageBoxText() supplies
// the words. The caption is borrowed from the message, which must outlive the style.
MessageBoxStyle MessageBoxStyleOf(const Message& message) {
  const char* caption = message.title.empty() ? nullptr : message.title.c_str();
  switch (message.kind) {
    case MessageKind::Error:
      return {caption, ui::MB_ICONERROR};
    case MessageKind::Warning:
      return {caption, ui::MB_ICONEXCLAMATION};
    case MessageKind::Information:
      return {caption, ui::MB_OK};
    // The one question asks with the error icon.
    case MessageKind::Question:
      return {caption, ui::MB_OKCANCEL | ui::MB_ICONERROR};
  }
  // Reached only by a value outside the enumeration.
  return {caption, ui::MB_ICONERROR};
}

std::string MessageBoxText(const Message& message) {
  // Without a detail, no blank lines trail the text.
  return message.detail.empty() ? message.text : message.text + "\n\n" + message.detail;
}
