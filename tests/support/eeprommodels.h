// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fakebus.h"

// Serial EEPROMs of the 24C family as a driver of such chips sees them:
// an address pointer set by the first one or two bytes of a write, data
// bytes latched into the page and stored only at the STOP (a repeated START
// drops them), the page's address bits wrapping inside it, no acknowledge
// while a page is being stored, reads from the pointer on that run across
// the whole chip and wrap at its end.
class EepromModel : public BusDevice {
 public:
  struct Chip {
    const char* name;
    std::uint32_t size;
    std::uint32_t addressBytes;  // one: the bits above 8 are block bits in the device address
    std::uint32_t pageBytes;
  };
  static constexpr Chip k24C02{"24C02", 256, 1, 8};
  static constexpr Chip k24C16{"24C16", 2048, 1, 16};
  static constexpr Chip k24C32{"24C32", 4096, 2, 32};
  static constexpr Chip k24C256{"24C256", 32768, 2, 64};

  // A page write as the chip stored it.
  struct PageWrite {
    std::uint32_t first;   // address of the first byte stored
    std::uint32_t length;  // bytes stored
    friend bool operator==(const PageWrite& a, const PageWrite& b) {
      return a.first == b.first && a.length == b.length;
    }
    friend std::ostream& operator<<(std::ostream& out, const PageWrite& w) {
      return out << '{' << w.first << ", " << w.length << '}';
    }
  };

  EepromModel(const Chip& chip, std::uint16_t base, VirtualClock& clock)
      : chip(chip), memory(chip.size, 0xFF), m_base(base), m_clock(clock) {}

  bool Claims(std::uint16_t address) const override {
    const std::uint32_t blocks = chip.addressBytes == 1 ? (chip.size + 255) / 256 : 1;
    return address >= m_base && address < m_base + blocks;
  }
  bool Acknowledges(std::uint16_t) override { return m_clock.NowUs() >= m_busyUntil; }
  void Start() override {
    m_pending.clear();
    m_received = 0;
  }
  void Written(std::uint16_t address, const std::uint8_t* bytes, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) {
      if (m_received < chip.addressBytes) {
        TakeAddressByte(address, bytes[i]);
      } else {
        m_pending.push_back({m_pointer, bytes[i]});
        const std::uint32_t offset = m_pointer % chip.pageBytes;
        m_pointer = m_pointer - offset + (offset + 1) % chip.pageBytes;
      }
      ++m_received;
    }
  }
  void Read(std::uint16_t, std::uint8_t* buffer, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) {
      buffer[i] = memory[m_pointer];
      m_pointer = (m_pointer + 1) % chip.size;
    }
  }
  void Stop() override {
    if (m_pending.empty()) return;
    for (const Latched& byte : m_pending) memory[byte.address] = byte.value;
    pageWrites.push_back({m_pending.front().address, static_cast<std::uint32_t>(m_pending.size())});
    m_pending.clear();
    m_busyUntil = m_clock.NowUs() + writeCycleUs;
  }

  const Chip chip;
  std::vector<std::uint8_t> memory;
  std::uint64_t writeCycleUs = 5000;  // settable: how long it ignores its address after a page write
  std::vector<PageWrite> pageWrites;

 private:
  struct Latched {
    std::uint32_t address;
    std::uint8_t value;
  };

  void TakeAddressByte(std::uint16_t device, std::uint8_t byte) {
    if (chip.addressBytes == 1) {
      m_pointer = ((device - m_base) << 8 | byte) % chip.size;
    } else if (m_received == 0) {
      m_pointer = ((std::uint32_t{byte} << 8) | (m_pointer & 0xFF)) % chip.size;
    } else {
      m_pointer = ((m_pointer & 0xFF00) | byte) % chip.size;
    }
  }

  std::uint16_t m_base;
  VirtualClock& m_clock;
  std::uint32_t m_pointer = 0;
  std::uint32_t m_received = 0;  // bytes of the current write message
  std::uint64_t m_busyUntil = 0;
  std::vector<Latched> m_pending;
};

// The channel decoder at 0x10 (7-bit 0x08): a register pointer set by the
// first byte of a write, registers read and written from it on. Its GPIO
// lines switch the DSP EEPROM onto the bus while the control register 0x07
// holds 0x02 and the GPIO output register 0x40 drives all lines high.
class ChannelDecoderModel : public BusDevice {
 public:
  static constexpr std::uint16_t kAddress = 0x08;

  bool Claims(std::uint16_t address) const override { return address == kAddress; }
  void Start() override { m_first = true; }
  void Written(std::uint16_t, const std::uint8_t* bytes, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) {
      if (m_first) {
        m_pointer = bytes[i];
        m_first = false;
      } else {
        registers[m_pointer++] = bytes[i];
      }
    }
  }
  void Read(std::uint16_t, std::uint8_t* buffer, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) buffer[i] = registers[m_pointer++];
  }
  bool DspSwitchedIn() const { return registers[0x07] == 0x02 && registers[0x40] == 0xFF; }

  std::uint8_t registers[256] = {};

 private:
  std::uint8_t m_pointer = 0;
  bool m_first = true;
};

// A device that is on the bus only while `present` says so.
class GatedDevice : public BusDevice {
 public:
  GatedDevice(std::shared_ptr<BusDevice> inner, std::function<bool()> present)
      : m_inner(std::move(inner)), m_present(std::move(present)) {}
  bool Claims(std::uint16_t address) const override { return m_present() && m_inner->Claims(address); }
  bool Acknowledges(std::uint16_t address) override { return m_inner->Acknowledges(address); }
  void Start() override { m_inner->Start(); }
  void Written(std::uint16_t a, const std::uint8_t* b, std::size_t n) override { m_inner->Written(a, b, n); }
  void Read(std::uint16_t a, std::uint8_t* b, std::size_t n) override { m_inner->Read(a, b, n); }
  void Stop() override { m_inner->Stop(); }

 private:
  std::shared_ptr<BusDevice> m_inner;
  std::function<bool()> m_present;
};
