// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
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

// One SMBus transaction as the adapter was asked for it.
struct SmbusCall {
  std::uint16_t addr = 0;
  std::uint8_t readWrite = 0;
  std::uint8_t command = 0;
  std::uint32_t size = 0;
  std::uint8_t blockLength = 0;  // I2C block transfers only

  friend bool operator==(const SmbusCall& a, const SmbusCall& b) {
    return a.addr == b.addr && a.readWrite == b.readWrite && a.command == b.command && a.size == b.size &&
           a.blockLength == b.blockLength;
  }
  friend std::ostream& operator<<(std::ostream& out, const SmbusCall& c) {
    return out << "{addr 0x" << std::hex << c.addr << (c.readWrite == I2C_SMBUS_READ ? " read" : " write")
               << " command " << int(c.command) << std::dec << " size " << c.size << " block " << int(c.blockLength)
               << '}';
  }
};

// The wires: what every transfer carried, scripted failures, and the
// devices that answer (by default one that answers everything).
class FakeWires {
 public:
  // Nine clocks per byte (eight bits and the acknowledge) at 100 kHz.
  static constexpr std::uint64_t k100kHzByteNs = 90000;
  static constexpr std::uint64_t k400kHzByteNs = 22500;

  std::uint64_t byteNs = k100kHzByteNs;
  // What the adapter reports to I2C_FUNCS: by default plain I2C and every
  // SMBus transfer, as a full I2C controller does.
  unsigned long functions = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
  int functionsError = 0;           // errno of I2C_FUNCS; 0: answers
  std::vector<SmbusCall> smbus;     // every SMBus transaction asked for
  int openError = 0;                // errno of every Open; 0: opens
  std::vector<int> transferErrors;  // errno of the coming transfers in order; then 0
  std::vector<SentTransfer> transfers;
  std::vector<std::shared_ptr<BusDevice>> devices{std::make_shared<RampDevice>()};
  VirtualClock* clock = nullptr;  // charged with the bus time when set
  int opens = 0;
  int closes = 0;
  // The adapter's holds as flock keeps them: one alone or any number shared,
  // whichever opener (process) took them; `holder` the last taker.
  int heldAlone = 0;
  int heldShared = 0;
  std::string holder;

  int Carry(std::vector<i2c_msg>& messages) {
    // The kernel refuses I2C_RDWR on an adapter without plain I2C.
    if (!(functions & I2C_FUNC_I2C)) return EOPNOTSUPP;
    return Wire(messages);
  }

  // The SMBus transaction as an SMBus controller puts it on the wires, so
  // that the same devices answer it. Refused as the kernel refuses it when
  // the adapter lacks the function.
  int Smbus(std::uint16_t address, std::uint8_t readWrite, std::uint8_t command, std::uint32_t size,
            i2c_smbus_data* data) {
    const bool read = readWrite == I2C_SMBUS_READ;
    const std::uint8_t block = size == I2C_SMBUS_I2C_BLOCK_DATA ? data->block[0] : 0;
    smbus.push_back({address, readWrite, command, size, block});
    std::uint8_t out[I2C_SMBUS_BLOCK_MAX + 2] = {command};
    std::vector<i2c_msg> messages;
    unsigned long needs = 0;
    if (size == I2C_SMBUS_BYTE && read) {
      needs = I2C_FUNC_SMBUS_READ_BYTE;
      messages = {{address, I2C_M_RD, 1, &data->byte}};
    } else if (size == I2C_SMBUS_BYTE) {
      needs = I2C_FUNC_SMBUS_WRITE_BYTE;
      messages = {{address, 0, 1, out}};
    } else if (size == I2C_SMBUS_BYTE_DATA && read) {
      needs = I2C_FUNC_SMBUS_READ_BYTE_DATA;
      messages = {{address, 0, 1, out}, {address, I2C_M_RD, 1, &data->byte}};
    } else if (size == I2C_SMBUS_BYTE_DATA) {
      needs = I2C_FUNC_SMBUS_WRITE_BYTE_DATA;
      out[1] = data->byte;
      messages = {{address, 0, 2, out}};
    } else if (size == I2C_SMBUS_I2C_BLOCK_DATA && !read && block >= 1 && block <= I2C_SMBUS_BLOCK_MAX) {
      needs = I2C_FUNC_SMBUS_WRITE_I2C_BLOCK;
      std::copy(data->block + 1, data->block + 1 + block, out + 1);
      messages = {{address, 0, static_cast<std::uint16_t>(block + 1), out}};
    } else {
      return EINVAL;
    }
    if (!(functions & needs)) return EOPNOTSUPP;
    return Wire(messages);
  }

 private:
  int Wire(std::vector<i2c_msg>& messages) {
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
  // Whole microseconds on the clock; the rest is carried to the next byte.
  void Charge(std::uint64_t bytes) {
    m_nsOwed += bytes * byteNs;
    if (clock) clock->Bus(m_nsOwed / 1000);
    m_nsOwed %= 1000;
  }
  std::uint64_t m_nsOwed = 0;
};

// One process's way to the wires; `process` names it to the others.
class FakeBusOpener : public i2cdev::II2cBusOpener {
 public:
  explicit FakeBusOpener(std::shared_ptr<FakeWires> wires, std::string process = "100 (quillon)")
      : m_wires(std::move(wires)), m_process(std::move(process)) {}

  int Open(int /*adapter*/, std::unique_ptr<i2cdev::II2cBus>* bus) override {
    if (m_wires->openError != 0) return m_wires->openError;
    ++m_wires->opens;
    *bus = std::make_unique<Bus>(m_wires);
    return 0;
  }
  std::string NodePath(int adapter) const override { return "/fake/i2c-" + std::to_string(adapter); }
  int Hold(int /*adapter*/, bool alone, std::unique_ptr<i2cdev::IAdapterHold>* hold, std::string* holder) override {
    if (m_wires->heldAlone > 0 || (alone && m_wires->heldShared > 0)) {
      *holder = m_wires->holder;
      return EWOULDBLOCK;
    }
    ++(alone ? m_wires->heldAlone : m_wires->heldShared);
    m_wires->holder = m_process;
    *hold = std::make_unique<Held>(m_wires, alone);
    return 0;
  }

 private:
  class Held : public i2cdev::IAdapterHold {
   public:
    Held(std::shared_ptr<FakeWires> wires, bool alone) : m_wires(std::move(wires)), m_bAlone(alone) {}
    ~Held() override { --(m_bAlone ? m_wires->heldAlone : m_wires->heldShared); }

   private:
    std::shared_ptr<FakeWires> m_wires;
    bool m_bAlone;
  };

  class Bus : public i2cdev::II2cBus {
   public:
    explicit Bus(std::shared_ptr<FakeWires> wires) : m_wires(std::move(wires)) {}
    ~Bus() override { ++m_wires->closes; }
    int Transfer(std::vector<i2c_msg>& messages) override { return m_wires->Carry(messages); }
    int Functions(unsigned long* functions) override {
      if (m_wires->functionsError != 0) return m_wires->functionsError;
      *functions = m_wires->functions;
      return 0;
    }
    int Smbus(std::uint16_t address, std::uint8_t readWrite, std::uint8_t command, std::uint32_t size,
              i2c_smbus_data* data) override {
      return m_wires->Smbus(address, readWrite, command, size, data);
    }

   private:
    std::shared_ptr<FakeWires> m_wires;
  };

  std::shared_ptr<FakeWires> m_wires;
  std::string m_process;
};

class FakePause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  std::vector<std::uint32_t> sleeps;
};
