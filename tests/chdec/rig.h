// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chdec/dspeeprom.h"
#include "chdec/gpio.h"
#include "tests/support/simrig.h"

using Bytes = std::vector<std::uint8_t>;

// The shared rig's class-1 board with known channel decoder registers and a
// DSP EEPROM of a pattern of its own, and files to read and write.
class ChDecRig : public Rig {
 public:
  static constexpr GpioSaveArea kSaved = {0xFF, 0xFF, 0x12, 0x34, 0x56, 0x00};
  static constexpr std::uint8_t kControlBefore = 0x5A;

  ChDecRig() : Rig("5231") {
    board->Config().chdecGpio = kSaved;
    board->Config().chdecControl = kControlBefore;
    for (std::size_t i = 0; i < kDspEepromSize; ++i) Dsp()[i] = Pattern(i);
  }

  static std::uint8_t Pattern(std::size_t address) {
    return static_cast<std::uint8_t>(address * 13 + (address >> 6) + 5);
  }

  std::unique_ptr<IFile> NewFile(const std::string& path = "out.bin") { return files.Create(path); }
  std::unique_ptr<IFile> FileOf(const Bytes& content, const std::string& path = "in.bin") {
    files.files[path] = content;
    return files.OpenRead(path);
  }
};

// What reached the bus, one short line per request: "R 10 3C 6" for a read
// of 6 bytes at sub-address 3C of device 0x10, "W 10 07 02" for a write with
// its bytes, a trailing "!" when the driver failed it. Pages of the DSP
// EEPROM show their address and length only: "R A2 7FC0 64", "W A2 0040 64".
inline std::string Line(const sim::LogEntry& e) {
  char text[64];
  const bool read = e.kind == sim::RequestKind::I2CRead;
  std::string address;
  for (std::uint8_t b : e.address) {
    std::snprintf(text, sizeof text, "%02X", b);
    address += text;
  }
  std::snprintf(text, sizeof text, "%c %02X %s", read ? 'R' : 'W', e.deviceAddress, address.c_str());
  std::string line = text;
  if (read || e.deviceAddress == 0xA2) {
    line += " " + std::to_string(e.length);
  } else {
    for (std::uint8_t b : e.written) {
      std::snprintf(text, sizeof text, " %02X", b);
      line += text;
    }
  }
  if (e.result != S_OK) line += " !";
  return line;
}

inline std::vector<std::string> Lines(const std::vector<sim::LogEntry>& entries) {
  std::vector<std::string> lines;
  for (const sim::LogEntry& e : entries) lines.push_back(Line(e));
  return lines;
}

// The restores begun among the requests: writes of 0x00 to register 0x07,
// answered or not.
inline int RestoreCount(const std::vector<sim::LogEntry>& entries) {
  int n = 0;
  for (const sim::LogEntry& e : entries)
    if (Line(e).rfind("W 10 07 00", 0) == 0) ++n;
  return n;
}
