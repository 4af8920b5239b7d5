// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/devenum.h"
#include "platform/sim/bench.h"

namespace sim {

// The object creation of a bench: the system device enumerator lists the
// bench's boards by category, in bench order.
std::unique_ptr<IComRuntime> NewRuntime(Bench& bench);

}  // namespace sim
