// SPDX-License-Identifier: MIT
#pragma once
#include "platform/devenum.h"
#include "platform/sim/bench.h"

namespace sim {

// A new capture-filter object of the board, with one reference for the
// caller. It offers IKsControl (a new reference counted by the board on
// every query) and IDeviceInfoList, unless the board's faults refuse them.
// The bench must outlive it.
IBaseFilter* NewFilter(Board& board);

}  // namespace sim
