// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/filename.h"

// What the file dialogs add to an image file's name typed without an
// extension.
constexpr const char kImageExtension[] = "bin";

// An image file as the file dialogs name it.
inline std::string ImagePath(const std::string& typed) { return WithDefaultExtension(typed, kImageExtension); }
