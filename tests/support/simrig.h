// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/devicerecord.h"
#include "platform/bufferhandle.h"
#include "platform/sim/bench.h"
#include "tests/support/devicepath.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/memoryfiles.h"
#include "tests/support/monikers.h"
#include "workflows/jobsettings.h"

// A bench with one simulated board, found through the device enumeration
// as the dialog finds it, settings whose current device it is, a recording
// feedback sink and files in memory. A rig that goes away checks that no control interface and no
// request buffer was left behind, whatever the operation did.
class Rig {
 public:
  // `deviceId` is the PCI device ID text ("5231", "5208", "4146", ...); the
  // board EEPROM has `capacity` bytes of a known pattern.
  explicit Rig(const std::string& deviceId, std::size_t capacity = 1024) {
    sim::BoardConfig config;
    config.friendlyName = "Board " + deviceId;
    config.devicePath = PciDevicePath("1131", deviceId);
    config.boardEeprom.resize(capacity);
    for (std::size_t i = 0; i < capacity; ++i) config.boardEeprom[i] = Pattern(i);
    config.dspEeprom.resize(32768);
    for (std::size_t i = 0; i < config.dspEeprom.size(); ++i) config.dspEeprom[i] = Pattern(i + 3);
    board = &bench.AddBoard(config);

    record.strFriendlyName = config.friendlyName;
    record.strDeviceId = deviceId;
    record.pFilter = BindFilter();
    settings.eepromSize = 1024;
    settings.verify = true;
    settings.overridePci = true;
    settings.device = &record;
    settings.filter = record.pFilter.Get();
    settings.chipClass = ChipClassOf(deviceId);
  }
  ~Rig() {
    EXPECT_EQ(bench.LiveControlRefs(), 0);
    EXPECT_EQ(bufferhandle::LiveCount(), 0u);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  static std::uint8_t Pattern(std::size_t address) {
    return static_cast<std::uint8_t>(address * 7 + (address >> 8) + 1);
  }

  std::vector<std::uint8_t>& Eeprom() { return board->BoardEeprom(); }
  std::vector<std::uint8_t>& Dsp() { return board->DspEeprom(); }
  sim::Faults& Faults() { return board->GetFaults(); }
  std::vector<sim::LogEntry> Requests() { return bench.GetLog().Requests(); }
  std::size_t RequestCount() { return bench.GetLog().RequestCount(); }
  std::vector<sim::LogEntry> RequestsOf(sim::RequestKind kind) {
    std::vector<sim::LogEntry> found;
    for (const sim::LogEntry& e : Requests())
      if (e.kind == kind) found.push_back(e);
    return found;
  }

  // Every data request had its 10 ms pause right before it, the
  // enumeration none, and the clock holds nothing else.
  void ExpectPacing() {
    const std::vector<sim::LogEntry> entries = bench.GetLog().Entries();
    std::uint64_t paused = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const sim::LogEntry& e = entries[i];
      if (e.type == sim::LogEntry::Type::Pause) {
        EXPECT_EQ(e.pauseMs, 10u) << "entry " << i;
        EXPECT_TRUE(i + 1 < entries.size() && entries[i + 1].type == sim::LogEntry::Type::Request)
            << "pause without its request, entry " << i;
        paused += e.pauseMs;
        continue;
      }
      const bool pausedBefore = i > 0 && entries[i - 1].type == sim::LogEntry::Type::Pause;
      EXPECT_EQ(pausedBefore, e.kind != sim::RequestKind::DeviceEnum) << "entry " << i;
    }
    EXPECT_EQ(bench.VirtualMilliseconds(), paused);
  }

  // "text [title/kind]" of every message shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> all;
    for (const MessageRecord& m : feedback.messages) all.push_back(Described(m));
    return all;
  }

  sim::Bench bench;
  sim::Board* board = nullptr;
  DeviceRecord record;
  // The operation's settings as they stand when it is called.
  BoardTarget Board() { return BoardTargetOf(settings, feedback, bench.Pause(), &stop); }
  DeviceLink Link() { return DeviceLink{settings.filter, feedback, bench.Pause(), 0, &stop}; }
  JobServices Services() { return JobServices{feedback, bench.Pause(), files, &stop}; }

  JobSettings settings;
  FakeFeedback feedback;
  StopSignal stop;  // never requested unless a test does
  MemoryFileSystem files;

 private:
  static int ChipClassOf(const std::string& deviceId) {
    if (deviceId == "5208" || deviceId == "5213") return kChipClassDravin5208;
    if (deviceId == "5227" || deviceId == "5231") return kChipClassDravin5231;
    return kChipClassCorvel;
  }

  ComPtr<IBaseFilter> BindFilter() {
    ComPtr<IBaseFilter> filter = FirstFilter(bench.Com(), CLSID_DeviceControlCategory);
    EXPECT_TRUE(filter) << "the bench gave no filter";
    return filter;
  }
};

// A message box the window showed: "text [caption/type]".
inline std::string Box(const std::string& text, const std::string& caption, unsigned type) {
  return text + " [" + caption + "/" + std::to_string(type) + "]";
}
// A message an operation told its sink: "text [title/kind]".
inline std::string Box(const std::string& text, const std::string& title, MessageKind kind) {
  return Described({kind, text, title, ""});
}
// A failure under the application's name.
inline std::string ErrorBox(const std::string& text) { return Box(text, "", MessageKind::Error); }
inline std::vector<std::string> Boxes(std::initializer_list<std::string> boxes) { return boxes; }
