// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "driver/feedback.h"

// How the window shows a message of the core: each kind's icon and
// buttons, the message's own title or the application's name.
struct MessageBoxStyle {
  const char* caption;  // null: the application's name; points into the message
  unsigned type;
};
MessageBoxStyle MessageBoxStyleOf(const Message& message);

// The box's text: the message, and its detail as a paragraph of its own.
std::string MessageBoxText(const Message& message);
