// SPDX-License-Identifier: MIT
#include "platform/i2cdev/chiptransfers.h"

#include <algorithm>
#include <cstdio>

namespace i2cdev {
namespace {

// An SMBus block holds 32 bytes; an emulated ICH9 controller fails blocks of
// 32 while 1 to 31 work there and everywhere.
constexpr std::uint32_t kMaxBlock = 31;

class CPlainTransfers : public IChipTransfers {
 public:
  explicit CPlainTransfers(II2cBus& bus) : m_bus(bus) {}

  // Sub-address out, repeated START, bytes in: one transfer, so that nothing
  // else on the bus can move the device's address pointer in between.
  int Read(std::uint16_t device, const std::vector<std::uint8_t>& sub, std::uint8_t* buffer,
           std::uint32_t length) override {
    std::vector<std::uint8_t> out(sub);
    std::vector<i2c_msg> messages;
    if (!out.empty()) messages.push_back(Message(device, 0, out.data(), out.size()));
    messages.push_back(Message(device, I2C_M_RD, buffer, length));
    return m_bus.Transfer(messages);
  }
  int Write(std::uint16_t device, const std::vector<std::uint8_t>& sub, const std::uint8_t* data,
            std::uint32_t length) override {
    std::vector<std::uint8_t> bytes(sub);
    bytes.insert(bytes.end(), data, data + length);
    std::vector<i2c_msg> messages{Message(device, 0, bytes.data(), bytes.size())};
    return m_bus.Transfer(messages);
  }
  std::uint32_t MaxRead() const override { return kMaxMessage; }
  std::uint32_t MaxWrite(std::size_t subBytes) const override {
    return kMaxMessage - static_cast<std::uint32_t>(subBytes);
  }
  std::string Lacks(bool, std::size_t, std::uint32_t) const override { return ""; }

 private:
  static i2c_msg Message(std::uint16_t device, std::uint16_t flags, std::uint8_t* buffer, std::size_t length) {
    return i2c_msg{device, flags, static_cast<std::uint16_t>(length), buffer};
  }
  II2cBus& m_bus;
};

// Reads set the device's pointer with "send byte" (one sub-address byte) or
// "write byte data" (two: the high one as the command) and then take the
// bytes with "receive byte", one each, as the pointer runs on. Writes are an
// "I2C block write" whose command is the first byte, or a "send byte" of a
// lone byte.
class CSmbusTransfers : public IChipTransfers {
 public:
  CSmbusTransfers(II2cBus& bus, unsigned long functions) : m_bus(bus), m_nFunctions(functions) {}

  int Read(std::uint16_t device, const std::vector<std::uint8_t>& sub, std::uint8_t* buffer,
           std::uint32_t length) override {
    i2c_smbus_data data{};
    int error = 0;
    if (sub.size() == 1) {
      error = m_bus.Smbus(device, I2C_SMBUS_WRITE, sub[0], I2C_SMBUS_BYTE, nullptr);
    } else if (sub.size() == 2) {
      data.byte = sub[1];
      error = m_bus.Smbus(device, I2C_SMBUS_WRITE, sub[0], I2C_SMBUS_BYTE_DATA, &data);
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; error == 0 && i < length; ++i) {
      error = m_bus.Smbus(device, I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &data);
      bytes.push_back(data.byte);
    }
    if (error == 0) std::copy(bytes.begin(), bytes.end(), buffer);
    return error;
  }
  int Write(std::uint16_t device, const std::vector<std::uint8_t>& sub, const std::uint8_t* data,
            std::uint32_t length) override {
    std::vector<std::uint8_t> bytes(sub);
    bytes.insert(bytes.end(), data, data + length);
    if (bytes.size() == 1) return m_bus.Smbus(device, I2C_SMBUS_WRITE, bytes[0], I2C_SMBUS_BYTE, nullptr);
    i2c_smbus_data block{};
    block.block[0] = static_cast<std::uint8_t>(bytes.size() - 1);
    std::copy(bytes.begin() + 1, bytes.end(), block.block + 1);
    return m_bus.Smbus(device, I2C_SMBUS_WRITE, bytes[0], I2C_SMBUS_I2C_BLOCK_DATA, &block);
  }
  std::uint32_t MaxRead() const override { return 0xFFFF; }
  std::uint32_t MaxWrite(std::size_t subBytes) const override {
    return kMaxBlock + 1 - static_cast<std::uint32_t>(subBytes);
  }
  std::string Lacks(bool write, std::size_t subBytes, std::uint32_t length) const override {
    if (subBytes > 2) return "no SMBus transfer sends a sub-address of " + std::to_string(subBytes) + " bytes";
    if (write && subBytes + length > kMaxBlock + 1)
      return "an SMBus block carries " + std::to_string(kMaxBlock + 1) + " bytes at most";
    std::string missing;
    const auto need = [&](unsigned long function, const char* name) {
      if (!(m_nFunctions & function)) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    if (write) {
      need(subBytes + length == 1 ? I2C_FUNC_SMBUS_WRITE_BYTE : I2C_FUNC_SMBUS_WRITE_I2C_BLOCK,
           subBytes + length == 1 ? "send byte" : "I2C block write");
    } else {
      if (subBytes == 1) need(I2C_FUNC_SMBUS_WRITE_BYTE, "send byte");
      if (subBytes == 2) need(I2C_FUNC_SMBUS_WRITE_BYTE_DATA, "write byte data");
      need(I2C_FUNC_SMBUS_READ_BYTE, "receive byte");
    }
    if (missing.empty()) return "";
    char functions[16];
    std::snprintf(functions, sizeof functions, "0x%08lx", m_nFunctions);
    return std::string("the adapter has no plain I2C transfers (I2C_FUNCS ") + functions + ") and lacks the SMBus " +
           missing + " this " + (write ? "write" : "read") + " needs";
  }

 private:
  II2cBus& m_bus;
  unsigned long m_nFunctions;
};

}  // namespace

std::unique_ptr<IChipTransfers> ChipTransfersFor(II2cBus& bus, unsigned long functions) {
  if (functions & I2C_FUNC_I2C) return std::make_unique<CPlainTransfers>(bus);
  return std::make_unique<CSmbusTransfers>(bus, functions);
}

}  // namespace i2cdev
