#pragma once
#include <cerrno>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/i2cdev/busclock.h"
#include "platform/i2cdev/i2cbus.h"
#include "platform/pause.h"

// One i2c_msg as the bus saw it: the bytes of a write, the length of a read.
struct SentMessage {
  std::uint16_t addr = 0;
  std::uint16_t flags = 0;
  std::uint16_t len = 0;
  std::vector<std::uint8_t> bytes;  // written bytes; empty for a read

  friend bool operator==(const SentMessage& a, const SentMessage& b) {
    return a.addr == b.addr && a.flags == b.flags && a.len == b.len && a.bytes == b.bytes;
  }
  friend std::ostream& operator<<(std::ostream& out, const SentMessage& m) {
    out << "{addr 0x" << std::hex << m.addr << " flags " << m.flags << std::dec << " len " << m.len << " bytes";
    for (auto b : m.bytes) out << ' ' << std::hex << int(b) << std::dec;
    return out << '}';
  }
};
using SentTransfer = std::vector<SentMessage>;

// Virtual time for everything a test puts on the bus: the tool's fixed
// pauses, the acknowledge polling's sleeps, the bus's own clock cycles and
// the chips' write cycles.
class VirtualClock : public i2cdev::IBusClock, public IPause {
 public:
  std::uint64_t NowUs() override { return now; }
  void SleepUs(std::uint32_t microseconds) override {
    now += microseconds;
    polledUs += microseconds;
  }
  void Sleep(std::uint32_t milliseconds) override {
    now += std::uint64_t{milliseconds} * 1000;
    pausedUs += std::uint64_t{milliseconds} * 1000;
  }
  void Bus(std::uint64_t microseconds) {
    now += microseconds;
    busUs += microseconds;
  }

  std::uint64_t now = 0;
  std::uint64_t pausedUs = 0;  // the tool's pauses
  std::uint64_t polledUs = 0;  // sleeps between acknowledge polls
  std::uint64_t busUs = 0;     // clocks on the wires
};

// A device on the fake bus, told of every START and STOP as a chip sees them.
class BusDevice {
 public:
  virtual ~BusDevice() = default;
  virtual bool Claims(std::uint16_t address) const = 0;
  // Whether it acknowledges its address now.
  virtual bool Acknowledges(std::uint16_t /*address*/) { return true; }
  virtual void Start() {}
  virtual void Written(std::uint16_t address, const std::uint8_t* bytes, std::size_t length) = 0;
  virtual void Read(std::uint16_t address, std::uint8_t* buffer, std::size_t length) = 0;
  virtual void Stop() {}
};

// Answers at every address and delivers 0xC0, 0xC1, ... so that a test sees
// where the bytes went.
class RampDevice : public BusDevice {
 public:
  bool Claims(std::uint16_t) const override { return true; }
  void Written(std::uint16_t, const std::uint8_t*, std::size_t) override {}
  void Read(std::uint16_t, std::uint8_t* buffer, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<std::uint8_t>(0xC0 + i);
  }
};

// The wires: what every transfer carried, scripted failures, and the
// devices that answer (by default one that answers everything).
class FakeWires {
 public:
  // 100 kHz, nine clocks per byte (eight bits and the acknowledge).
  static constexpr std::uint64_t kByteUs = 90;

  int openError = 0;                // errno of every Open; 0: opens
  std::vector<int> transferErrors;  // errno of the coming transfers in order; then 0
  std::vector<SentTransfer> transfers;
  std::vector<std::shared_ptr<BusDevice>> devices{std::make_shared<RampDevice>()};
  VirtualClock* clock = nullptr;  // charged with the bus time when set
  int opens = 0;
  int closes = 0;

  int Carry(std::vector<i2c_msg>& messages) {
    SentTransfer sent;
    for (const i2c_msg& m : messages) {
      SentMessage s{m.addr, m.flags, m.len, {}};
      if (!(m.flags & I2C_M_RD)) s.bytes.assign(m.buf, m.buf + m.len);
      sent.push_back(s);
    }
    transfers.push_back(sent);
    if (!transferErrors.empty()) {
      const int error = transferErrors.front();
      transferErrors.erase(transferErrors.begin());
      if (error != 0) return error;
    }
    const int error = Through(messages);
    for (const auto& device : devices) device->Stop();
    return error;
  }

 private:
  // A START (or repeated START) and the address byte before each message;
  // the adapter gives up at the first address nobody acknowledges.
  int Through(std::vector<i2c_msg>& messages) {
    for (i2c_msg& m : messages) {
      for (const auto& device : devices) device->Start();
      Charge(1);
      BusDevice* device = Find(m.addr);
      if (!device || !device->Acknowledges(m.addr)) return ENXIO;
      Charge(m.len);
      if (m.flags & I2C_M_RD) {
        device->Read(m.addr, m.buf, m.len);
      } else {
        device->Written(m.addr, m.buf, m.len);
      }
    }
    return 0;
  }
  BusDevice* Find(std::uint16_t address) const {
    for (const auto& device : devices)
      if (device->Claims(address)) return device.get();
    return nullptr;
  }
  void Charge(std::uint64_t bytes) {
    if (clock) clock->Bus(bytes * kByteUs);
  }
};

class FakeBusOpener : public i2cdev::II2cBusOpener {
 public:
  explicit FakeBusOpener(std::shared_ptr<FakeWires> wires) : m_wires(std::move(wires)) {}

  int Open(int /*adapter*/, std::unique_ptr<i2cdev::II2cBus>* bus) override {
    if (m_wires->openError != 0) return m_wires->openError;
    ++m_wires->opens;
    *bus = std::make_unique<Bus>(m_wires);
    return 0;
  }
  std::string NodePath(int adapter) const override { return "/fake/i2c-" + std::to_string(adapter); }

 private:
  class Bus : public i2cdev::II2cBus {
   public:
    explicit Bus(std::shared_ptr<FakeWires> wires) : m_wires(std::move(wires)) {}
    ~Bus() override { ++m_wires->closes; }
    int Transfer(std::vector<i2c_msg>& messages) override { return m_wires->Carry(messages); }

   private:
    std::shared_ptr<FakeWires> m_wires;
  };

  std::shared_ptr<FakeWires> m_wires;
};

class FakePause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  std::vector<std::uint32_t> sleeps;
};
