// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "driver/boardfacts.h"

class IFile;
struct DeviceLink;

// The channel decoder's EEPROM (the DSP EEPROM): 512 pages of 64 bytes at
// I2C device 0xA2, reachable while the decoder's GPIO is switched for it.

// Every transfer puts the decoder's registers back as it found them on
// every path after its lines were switched. A stop on the link ends a
// transfer before its next page, as Failed without a message of its own
// (the restore still runs), with the bytes moved by then recorded there.
enum class DspTransfer {
  Done,
  Failed,       // the message naming the step has been shown, or the user stopped it
  NotRestored,  // every page moved, then the restore failed (said): the decoder may be left switched
};

// Appends all 32768 bytes to `file`. On failure the pages appended before
// stay in the file.
DspTransfer ReadDspEeprom(const DeviceLink& link, IFile& file);
// Reads the whole pages that hold the first `count` bytes into
// *destination; true when they are there and the registers were restored.
bool ReadDspEeprom(const DeviceLink& link, std::vector<std::uint8_t>* destination, std::uint32_t count);

// Writes `pages` from address 0 on: whole pages, at least one. On failure
// the pages written before stay written.
DspTransfer WriteDspEeprom(const DeviceLink& link, const std::vector<std::uint8_t>& pages);
