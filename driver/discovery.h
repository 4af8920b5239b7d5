// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/devicerecord.h"
#include "platform/devenum.h"

class IFeedback;

// Appends a record for each usable device of `category`. S_OK after a whole
// enumeration; otherwise the code of the call that stopped it (records
// added before stay). Callers judge by the list, not the code. Only a
// failure to create the system enumerator shows a message.
HRESULT FindFilterByName(IComRuntime& com, const GUID& category, std::vector<std::unique_ptr<DeviceRecord>>& devices,
                         IFeedback& feedback);

// Bytes 4..19 of entry `index` of the driver's info list, as four
// little-endian words. 1 when *destination was filled, else 0.
int QueryDriverInfo(int index, IBaseFilter* filter, std::array<std::uint32_t, 4>* destination);

// "%d: %s" of the position and friendly name, in list order.
std::vector<std::string> BuildDeviceNameList(const std::vector<std::unique_ptr<DeviceRecord>>& devices);
