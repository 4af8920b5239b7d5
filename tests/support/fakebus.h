#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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
    out << "{addr 0x" << std::hex << m.addr << " flags " << m.flags << std::dec << " len " << m.len
        << " bytes";
    for (auto b : m.bytes) out << ' ' << std::hex << int(b) << std::dec;
    return out << '}';
  }
};
using SentTransfer = std::vector<SentMessage>;

// The wires: what every transfer carried, and scripted failures. A read
// delivers 0xC0, 0xC1, ... so that a test sees where the bytes went.
class FakeWires {
 public:
  int openError = 0;                  // errno of every Open; 0: opens
  std::vector<int> transferErrors;    // errno of the coming transfers in order; then 0
  std::vector<SentTransfer> transfers;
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
    int error = 0;
    if (!transferErrors.empty()) {
      error = transferErrors.front();
      transferErrors.erase(transferErrors.begin());
    }
    if (error != 0) return error;
    for (i2c_msg& m : messages) {
      if (m.flags & I2C_M_RD) {
        for (std::uint16_t i = 0; i < m.len; ++i) m.buf[i] = static_cast<std::uint8_t>(0xC0 + i);
      }
    }
    return 0;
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
