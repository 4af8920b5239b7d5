// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/devenum.h"

namespace win {

// The system's device enumeration and the board driver behind its filters
// (--backend=ks). Null and *error when this program cannot serve the
// driver: its requests carry 4-byte addresses, which only a 32-bit program
// can give.
std::unique_ptr<IComRuntime> CreateKsRuntime(std::string* error);

}  // namespace win
