// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "board/boardtarget.h"
#include "driver/devicerecord.h"

class IFeedback;
class IFileSystem;
class IPause;

enum class EepromKind { Board, ChannelDecoder };

// Every setting an operation uses, taken once when it starts: a change in
// the dialog after that reaches the next operation only.
struct JobSettings {
  EepromKind kind = EepromKind::Board;
  std::int32_t eepromSize = 0;  // board EEPROM size in bytes, as set (may be <= 0)
  bool i2c = false;             // the I2C path; else the device-access path
  bool verify = false;
  bool overridePci = false;  // "Override PCI config. space" checked
  // Borrowed from the dialog, which keeps its device records while any
  // operation runs; null before a device is selected.
  const DeviceRecord* device = nullptr;
  IBaseFilter* filter = nullptr;
  int chipClass = kNoChipClass;
  IdState ids;
};

// What an operation reports to, pauses with and opens files through; all
// borrowed for its length.
struct JobServices {
  IFeedback& feedback;
  IPause& pause;
  IFileSystem& files;
  StopSignal* stop = nullptr;  // null: the operation cannot be stopped
};

// The board as the settings fix it for the operation.
inline BoardTarget BoardTargetOf(const JobSettings& settings, IFeedback& feedback, IPause& pause,
                                 StopSignal* stop = nullptr) {
  return BoardTarget{
      DeviceLink{settings.filter, feedback, pause,
                 settings.eepromSize > 0 ? static_cast<std::uint32_t>(settings.eepromSize) : 0, stop},
      ChooseBoardPath(settings.i2c, settings.eepromSize, settings.device, settings.overridePci),
      settings.eepromSize,
      settings.chipClass,
      settings.ids,
  };
}
