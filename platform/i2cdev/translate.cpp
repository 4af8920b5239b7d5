#include "platform/i2cdev/translate.h"

#include <algorithm>
#include <vector>

#include "platform/i2cdev/errors.h"

namespace i2cdev {
namespace {

constexpr std::uint32_t kMaxMessage = 0xFFFF;  // i2c_msg.len is 16 bits
constexpr std::uint32_t kMaxBoardAddress = 0xFFFF;

i2c_msg Message(std::uint16_t address, std::uint16_t flags, std::uint8_t* buffer,
                std::uint32_t length) {
  return i2c_msg{address, flags, static_cast<std::uint16_t>(length), buffer};
}

HRESULT Transfer(II2cBus& bus, std::vector<i2c_msg> messages) {
  const int error = bus.Transfer(messages);
  return error == 0 ? S_OK : HresultFromErrno(error);
}

// Sub-address out, repeated START, bytes in: one transfer, so that nothing
// else on the bus can move the device's address pointer in between.
HRESULT ReadAt(II2cBus& bus, std::uint16_t address, std::vector<std::uint8_t> sub,
               std::uint8_t* buffer, std::uint32_t length) {
  if (length > kMaxMessage) return E_INVALIDARG;
  return Transfer(bus, {Message(address, 0, sub.data(), static_cast<std::uint32_t>(sub.size())),
                        Message(address, I2C_M_RD, buffer, length)});
}

HRESULT WriteAt(II2cBus& bus, std::uint16_t address, std::vector<std::uint8_t> bytes,
                const std::uint8_t* data, std::uint32_t length) {
  bytes.insert(bytes.end(), data, data + length);
  if (bytes.size() > kMaxMessage) return E_INVALIDARG;
  return Transfer(bus, {Message(address, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()))});
}

// The board-access address (little-endian, 2 or 4 bytes) as the EEPROM's
// two sub-address bytes, high first; false when the transfer would pass
// the 16-bit range, which would wrap onto address 0.
bool BoardSubAddress(const proto::Request& request, std::uint32_t length, std::uint32_t* address) {
  std::uint64_t value = 0;
  for (std::size_t i = request.address.size(); i-- > 0;) value = (value << 8) | request.address[i];
  if (value > kMaxBoardAddress || (length > 0 && value + length - 1 > kMaxBoardAddress)) return false;
  *address = static_cast<std::uint32_t>(value);
  return true;
}

std::vector<std::uint8_t> HighLow(std::uint32_t address) {
  return {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

// An EEPROM write wraps inside its page, so a longer write goes page by page
// and waits out each page's write cycle before the next.
HRESULT WriteBoardEeprom(II2cBus& bus, IPause& pause, std::uint32_t address,
                         const std::uint8_t* data, std::uint32_t length) {
  std::uint32_t done = 0;
  do {
    const std::uint32_t at = address + done;
    const std::uint32_t piece = std::min(length - done, kBoardEepromPage - at % kBoardEepromPage);
    if (done > 0) pause.Sleep(kWriteCycleMs);
    const HRESULT hr = WriteAt(bus, kBoardEepromAddress, HighLow(at), data + done, piece);
    if (hr != S_OK) return hr;
    done += piece;
  } while (done < length);
  return S_OK;
}

// One device is reachable when the EEPROM acknowledges a one-byte read.
HRESULT CountDevices(II2cBus& bus, std::uint8_t* count) {
  std::uint8_t scratch = 0;
  std::vector<i2c_msg> probe{Message(kBoardEepromAddress, I2C_M_RD, &scratch, 1)};
  const int error = bus.Transfer(probe);
  if (error != 0 && !IsNoAcknowledge(error)) return HresultFromErrno(error);
  *count = error == 0 ? 1 : 0;
  return S_OK;
}

}  // namespace

HRESULT CarryOut(const proto::Request& request, II2cBus& bus, IPause& pause) {
  const auto device = static_cast<std::uint16_t>(request.deviceAddress >> 1);
  std::uint32_t address = 0;
  switch (request.kind) {
    case proto::Kind::I2CRead:
      return ReadAt(bus, device, request.address, request.readBuffer, request.readLength);
    case proto::Kind::I2CWrite:
      return WriteAt(bus, device, request.address, request.writeBuffer, request.writeLength);
    case proto::Kind::DeviceEnum:
      return CountDevices(bus, request.deviceCount);
    case proto::Kind::BoardRead:
      if (!BoardSubAddress(request, request.readLength, &address)) return E_INVALIDARG;
      return ReadAt(bus, kBoardEepromAddress, HighLow(address), request.readBuffer, request.readLength);
    case proto::Kind::BoardWrite:
      if (!BoardSubAddress(request, request.writeLength, &address)) return E_INVALIDARG;
      return WriteBoardEeprom(bus, pause, address, request.writeBuffer, request.writeLength);
    default:
      return E_NOTIMPL;
  }
}

}  // namespace i2cdev
