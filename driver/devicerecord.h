// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/com/com.h"
#include "platform/devenum.h"

// One capture device found by the device enumeration. The record holds its
// own reference to the filter object for its whole life.
struct DeviceRecord {
  GUID guidCategory;
  std::string strFriendlyName;
  std::string strPathTail;
  std::string strInstance;
  std::string strSubsysVendorId;
  std::string strSubsysId;
  std::string strDeviceId;  // PCI device ID, four hexadecimal digits as text
  std::array<std::uint32_t, 4> driverInfo{};
  ComPtr<IBaseFilter> pFilter;
};

// Chip classes, from the device ID.
constexpr int kChipClassDravin5208 = 0;  // 5208, 5213
constexpr int kChipClassDravin5231 = 1;  // 5227, 5231
constexpr int kChipClassCorvel = 2;      // 4102, 4117, 4125, 4139, 4146
constexpr int kNoChipClass = -1;
