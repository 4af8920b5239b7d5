// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "driver/devicerecord.h"

// Up to `count` characters of `text` from `start`. Positions come from
// searches that give -1 for "not found": a negative start or count counts
// as 0, a start past the end gives "", and count is cut to what is there.
std::string Substring(const std::string& text, long long start, long long count);

// The texts a device path gives its record: strPathTail, strInstance,
// strSubsysId, strSubsysVendorId and strDeviceId.
void ApplyDevicePath(const std::string& path, DeviceRecord* record);

// The chip class of a device ID text read as a decimal number; an ID
// outside the known nine keeps `currentClass`.
int ChipClassFromDeviceId(const std::string& deviceIdText, int currentClass);

// Board EEPROM access with 4-byte addresses and 241-byte chunks: device
// 5231 only. False without a device.
bool IsWideAddressing(const DeviceRecord* device);
