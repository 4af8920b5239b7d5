// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>

#include "platform/bufferhandle.h"
#include "platform/com/guid.h"
#include "platform/kscontrol.h"

// The board driver's three property sets, byte for byte. Builders lay out
// the blocks; the Send functions register the buffers, send one request and
// return the driver's result (only S_OK is success).
namespace req {

// {FBB1C466-BE03-470F-9A8F-A2AA0FA2C0EE}
inline const GUID kI2CTransferSet{0xFBB1C466, 0xBE03, 0x470F, {0x9A, 0x8F, 0xA2, 0xAA, 0x0F, 0xA2, 0xC0, 0xEE}};
// {8EE0EBA8-7DA6-4AA9-BD80-87E76B8ADBC8}
inline const GUID kBoardAccessSet{0x8EE0EBA8, 0x7DA6, 0x4AA9, {0xBD, 0x80, 0x87, 0xE7, 0x6B, 0x8A, 0xDB, 0xC8}};
// {B0368021-01B9-4D8B-82B6-169603191816}
inline const GUID kFirmwareVersionSet{0xB0368021, 0x01B9, 0x4D8B, {0x82, 0xB6, 0x16, 0x96, 0x03, 0x19, 0x18, 0x16}};

constexpr std::uint32_t kFlagsGet = 1;
constexpr std::uint32_t kFlagsSet = 2;
constexpr std::uint32_t kIdI2CTransfer = 0;
constexpr std::uint32_t kIdDeviceEnum = 0;
constexpr std::uint32_t kIdBoardEeprom = 1;
constexpr std::uint32_t kIdFirmwareVersion = 1;

constexpr std::uint32_t kSelectorA = 0x1000;
constexpr std::uint16_t kSelectorB = 0;
constexpr std::uint8_t kSelectorC = 1;

constexpr std::size_t kHeaderLength = 24;
constexpr std::size_t kTransferPropertyLength = 48;  // I2C and board-EEPROM requests
constexpr std::size_t kEnumPropertyLength = 40;
constexpr std::size_t kTransferDataLength = 8;  // WriteBlock, or 8 zero bytes
constexpr std::size_t kEnumDataLength = 1;
constexpr std::size_t kFirmwareDataLength = 8;

// Field offsets.
namespace off {
constexpr std::size_t kSet = 0, kId = 16, kFlags = 20;
// I2C transfer set
constexpr std::size_t kDeviceAddress = 24, kSubAddress = 28, kSubAddressLength = 32, kI2CReadBuffer = 36,
                      kI2CReadLength = 40;
// board-access set
constexpr std::size_t kSelectorA = 24, kSelectorB = 28, kSelectorC = 30, kCountOrAddress = 32, kAddressLength = 36,
                      kBoardReadBuffer = 40, kBoardReadLength = 44;
// WriteBlock in the data block
constexpr std::size_t kWriteBuffer = 0, kWriteLength = 4;
}  // namespace off

using Handle = bufferhandle::Handle;
using TransferProperty = std::array<std::uint8_t, kTransferPropertyLength>;
using EnumProperty = std::array<std::uint8_t, kEnumPropertyLength>;
using Header = std::array<std::uint8_t, kHeaderLength>;
using WriteBlock = std::array<std::uint8_t, kTransferDataLength>;

TransferProperty BuildI2CRead(std::uint8_t deviceAddress, Handle subAddress, std::uint32_t subAddressLength,
                              Handle readBuffer, std::uint32_t readLength);
TransferProperty BuildI2CWrite(std::uint8_t deviceAddress, Handle subAddress, std::uint32_t subAddressLength);
EnumProperty BuildDeviceEnum(Handle deviceCount);
TransferProperty BuildBoardRead(Handle addressBytes, std::uint32_t addressLength, Handle readBuffer,
                                std::uint32_t readLength);
TransferProperty BuildBoardWrite(Handle addressBytes, std::uint32_t addressLength);
Header BuildFirmwareVersion();
WriteBlock BuildWriteBlock(Handle writeBuffer, std::uint32_t writeLength);

// A chunk or page request with its buffers registered and its blocks laid
// out, so that it is made before the pause that comes before it and what is
// left after the pause is the call. The buffers it names must outlive it.
class PreparedTransfer {
 public:
  enum class Kind { I2CRead, I2CWrite, BoardRead, BoardWrite };
  // `deviceAddress` is the chip's on the bus, for the I2C kinds only;
  // `address` the sub-address or the board's address bytes.
  PreparedTransfer(Kind kind, std::uint8_t deviceAddress, const std::uint8_t* address, std::uint32_t addressLength,
                   const std::uint8_t* buffer, std::uint32_t length);
  PreparedTransfer(const PreparedTransfer&) = delete;
  PreparedTransfer& operator=(const PreparedTransfer&) = delete;

  // One request: the driver's result.
  HRESULT Send(IKsControl& control);

 private:
  bufferhandle::Scoped m_address;
  bufferhandle::Scoped m_buffer;
  TransferProperty m_property{};
  WriteBlock m_data{};  // zero for a read
};

PreparedTransfer PrepareI2CRead(std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                                std::uint32_t subAddressLength, std::uint8_t* readBuffer, std::uint32_t readLength);
PreparedTransfer PrepareI2CWrite(std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                                 std::uint32_t subAddressLength, const std::uint8_t* writeBuffer,
                                 std::uint32_t writeLength);
PreparedTransfer PrepareBoardRead(const std::uint8_t* addressBytes, std::uint32_t addressLength,
                                  std::uint8_t* readBuffer, std::uint32_t readLength);
PreparedTransfer PrepareBoardWrite(const std::uint8_t* addressBytes, std::uint32_t addressLength,
                                   const std::uint8_t* writeBuffer, std::uint32_t writeLength);

// One request each, prepared and sent. The buffers need only live for the
// call.
HRESULT SendI2CRead(IKsControl& control, std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                    std::uint32_t subAddressLength, std::uint8_t* readBuffer, std::uint32_t readLength);
HRESULT SendI2CWrite(IKsControl& control, std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                     std::uint32_t subAddressLength, const std::uint8_t* writeBuffer, std::uint32_t writeLength);
// `dataByte`: 0xFE before a read, 0x00 before a write. *deviceCount is the
// driver's answer on S_OK and left as it was otherwise.
HRESULT SendDeviceEnum(IKsControl& control, std::uint8_t* deviceCount, std::uint8_t dataByte);
HRESULT SendBoardRead(IKsControl& control, const std::uint8_t* addressBytes, std::uint32_t addressLength,
                      std::uint8_t* readBuffer, std::uint32_t readLength);
HRESULT SendBoardWrite(IKsControl& control, const std::uint8_t* addressBytes, std::uint32_t addressLength,
                       const std::uint8_t* writeBuffer, std::uint32_t writeLength);

// Little-endian address bytes of a board-EEPROM chunk: 2 or 4 of them.
std::array<std::uint8_t, 4> BoardAddressBytes(std::uint32_t address);

}  // namespace req
