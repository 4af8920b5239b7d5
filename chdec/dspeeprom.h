#pragma once
#include <cstdint>
#include <vector>

class IFile;
struct DeviceLink;

// The channel decoder's EEPROM (the DSP EEPROM): 512 pages of 64 bytes at
// I2C device 0xA2, reachable while the decoder's GPIO is switched for it.
constexpr std::uint32_t kDspPageSize = 64;
constexpr std::uint32_t kDspEepromSize = 32768;

// Both transfers put the decoder's registers back as they found them on
// every path after its lines were switched, and fail when that restore
// fails. A stop on the link ends a transfer before its next page,
// silently (the restore still runs), with the bytes moved by then recorded
// there.

// Appends all 32768 bytes to `file`. On failure the message naming the step
// has been shown; the pages appended before stay in the file.
bool ReadDspEeprom(const DeviceLink& link, IFile& file);
// Reads the whole pages that hold the first `count` bytes into
// *destination; the same failures.
bool ReadDspEeprom(const DeviceLink& link, std::vector<std::uint8_t>* destination, std::uint32_t count);

// Writes `pages` from address 0 on: whole pages, at least one. On failure
// the message has been shown; the pages written before stay written.
bool WriteDspEeprom(const DeviceLink& link, const std::vector<std::uint8_t>& pages);
