// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/file.h"

// The part of the machine's files that is the same on every system: an
// open file is a C stream, and temporary files have one form of name.
using FaultReporter = std::function<void(const std::string&)>;

// Takes over descriptor `fd` (closed on failure too); null when no stream
// can be made of it.
std::unique_ptr<IFile> WrapDescriptor(int fd, const char* mode, const std::string& path, const FaultReporter& onFault);

// ".STEM.NUMBER.tmp", the name a temporary file of BASE is given, STEM
// being at most the first 24 bytes of BASE.
std::string TempName(const std::string& base, unsigned number);
