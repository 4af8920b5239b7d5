// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// The system's own text for a result code (an HRESULT), without a line
// break at its end; empty when it has none. A plain number here, as the
// system's headers name the type themselves.
std::string SystemTextOf(std::int32_t code);
