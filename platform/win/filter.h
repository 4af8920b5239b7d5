// SPDX-License-Identifier: MIT
#pragma once
#include "platform/devenum.h"
#include "platform/win/sysobject.h"

namespace win {

// Our filter object over the system's: it hands out IKsControl and
// IDeviceInfoList adapters over the driver's interfaces.
IBaseFilter* NewFilter(CSysObject filter);

}  // namespace win
