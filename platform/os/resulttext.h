#pragma once
#include <string>

#include "platform/com/hresult.h"

// The system's own text for a result code, without a line break at its
// end; empty when it has none.
std::string SystemTextOf(HRESULT hr);
