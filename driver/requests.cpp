// SPDX-License-Identifier: MIT
#include "driver/requests.h"

#include <algorithm>

#include "platform/bytes.h"

namespace req {
namespace {

// `block` holds at least the 24-byte header.
void PutHeader(std::uint8_t* block, const GUID& set, std::uint32_t id, std::uint32_t flags) {
  // The set fills bytes 0 to 15, the id 16 to 19 and the flags 20 to 23, so the fields of a
  // particular request start at 24.
  const std::array<std::uint8_t, 16> guid = set.ToBytes();
  std::copy(guid.begin(), guid.end(), block + off::kSet);
  bytes::PutU32le(block + off::kId, id);
  bytes::PutU32le(block + off::kFlags, flags);
}

// Lays out what I2C reads and writes share. The read buffer and read length at 36 and 40 are left
// zero for BuildI2CRead to fill.
TransferProperty I2CBlock(std::uint32_t flags, std::uint8_t deviceAddress, Handle subAddress,
                          std::uint32_t subAddressLength) {
  // The braces zero the block, so gaps such as the three bytes after the device address at 24, and
  // the last four bytes of the block, reach the driver as 0.
  TransferProperty p{};
  PutHeader(p.data(), kI2CTransferSet, kIdI2CTransfer, flags);
  p[off::kDeviceAddress] = deviceAddress;
  bytes::PutU32le(p.data() + off::kSubAddress, subAddress);
  bytes::PutU32le(p.data() + off::kSubAddressLength, subAddressLength);
  return p;
}

// Lays out what board reads and writes share, up to the address length at 36. Bytes 40 to 47 stay
// zero unless BuildBoardRead fills them.
TransferProperty BoardBlock(std::uint32_t flags, Handle addressBytes, std::uint32_t addressLength) {
  TransferProperty p{};
  PutHeader(p.data(), kBoardAccessSet, kIdBoardEeprom, flags);
  // The three selectors differ in width: four bytes at 24, two at 28 and one at 30, with byte 31
  // left zero. Selector A, 0x1000, is stored as 00 10 00 00.
  bytes::PutU32le(p.data() + off::kSelectorA, kSelectorA);
  bytes::PutU16le(p.data() + off::kSelectorB, kSelectorB);
  p[off::kSelectorC] = kSelectorC;
  // Offset 32 holds the address handle here but the device-count handle in an enumeration request.
  // Both use the same set, so the id (1 here, 0 there) tells them apart.
  bytes::PutU32le(p.data() + off::kCountOrAddress, addressBytes);
  bytes::PutU32le(p.data() + off::kAddressLength, addressLength);
  return p;
}

// The lengths come from the array types, so they cannot disagree with the blocks: 48 and 8 bytes
// for a transfer, 40 and 1 for an enumeration.
template <std::size_t P, std::size_t D>
HRESULT Send(IKsControl& control, std::array<std::uint8_t, P>& property, std::array<std::uint8_t, D>& data) {
  // KsProperty is given a place for the returned byte count, but the count is dropped; callers see
  // only the HRESULT.
  std::uint32_t returned = 0;
  return control.KsProperty(property.data(), static_cast<std::uint32_t>(P), data.data(), static_cast<std::uint32_t>(D),
                            &returned);
}

}  // namespace

TransferProperty BuildI2CRead(std::uint8_t deviceAddress, Handle subAddress, std::uint32_t subAddressLength,
                              Handle readBuffer, std::uint32_t readLength) {
  TransferProperty p = I2CBlock(kFlagsGet, deviceAddress, subAddress, subAddressLength);
  // A read names its destination in the property block itself, whereas a write names its source in
  // the WriteBlock.
  bytes::PutU32le(p.data() + off::kI2CReadBuffer, readBuffer);
  bytes::PutU32le(p.data() + off::kI2CReadLength, readLength);
  return p;
}

TransferProperty BuildI2CWrite(std::uint8_t deviceAddress, Handle subAddress, std::uint32_t subAddressLength) {
  // The read buffer and read length stay zero, as the data to write is described by the separate
  // WriteBlock.
  return I2CBlock(kFlagsSet, deviceAddress, subAddress, subAddressLength);
}

EnumProperty BuildDeviceEnum(Handle deviceCount) {
  // Unlike a board transfer, this block leaves selector C at 30 zero and is only 40 bytes long;
  // nothing is set after the handle at 32.
  EnumProperty p{};
  PutHeader(p.data(), kBoardAccessSet, kIdDeviceEnum, kFlagsGet);
  bytes::PutU32le(p.data() + off::kSelectorA, kSelectorA);
  bytes::PutU16le(p.data() + off::kSelectorB, kSelectorB);
  bytes::PutU32le(p.data() + off::kCountOrAddress, deviceCount);
  return p;
}

TransferProperty BuildBoardRead(Handle addressBytes, std::uint32_t addressLength, Handle readBuffer,
                                std::uint32_t readLength) {
  TransferProperty p = BoardBlock(kFlagsGet, addressBytes, addressLength);
  // For a wide 241-byte chunk, the address length at 36 is 4 and the read length at 44 is stored
  // as F1 00 00 00.
  bytes::PutU32le(p.data() + off::kBoardReadBuffer, readBuffer);
  bytes::PutU32le(p.data() + off::kBoardReadLength, readLength);
  return p;
}

TransferProperty BuildBoardWrite(Handle addressBytes, std::uint32_t addressLength) {
  // ReadLength stays 0: the write carries its data in the WriteBlock only.
  return BoardBlock(kFlagsSet, addressBytes, addressLength);
}

Header BuildFirmwareVersion() {
  // The request is the bare 24-byte header and names no buffer.
  Header h{};
  PutHeader(h.data(), kFirmwareVersionSet, kIdFirmwareVersion, kFlagsGet);
  return h;
}

WriteBlock BuildWriteBlock(Handle writeBuffer, std::uint32_t writeLength) {
  WriteBlock w{};
  bytes::PutU32le(w.data() + off::kWriteBuffer, writeBuffer);
  bytes::PutU32le(w.data() + off::kWriteLength, writeLength);
  return w;
}

// Both buffers are registered in the initializer list, before the body runs, because the blocks
// store their handles and not their pointers. The same object keeps the registrations and the
// blocks together until Send.
PreparedTransfer::PreparedTransfer(Kind kind, std::uint8_t deviceAddress, const std::uint8_t* address,
                                   std::uint32_t addressLength, const std::uint8_t* buffer, std::uint32_t length)
    : m_address(address, addressLength), m_buffer(buffer, length) {
  const Handle a = m_address.handle();
  const Handle b = m_buffer.handle();
  // Each kind must set m_property. Only the write kinds also set m_data; a read leaves it as eight
  // zero bytes, which are still sent. The board kinds ignore `deviceAddress`.
  switch (kind) {
    case Kind::I2CRead:
      m_property = BuildI2CRead(deviceAddress, a, addressLength, b, length);
      break;
    case Kind::I2CWrite:
      m_property = BuildI2CWrite(deviceAddress, a, addressLength);
      m_data = BuildWriteBlock(b, length);
      break;
    case Kind::BoardRead:
      m_property = BuildBoardRead(a, addressLength, b, length);
      break;
    case Kind::BoardWrite:
      m_property = BuildBoardWrite(a, addressLength);
      m_data = BuildWriteBlock(b, length);
      break;
  }
}

// The `req::` is needed: a plain `Send` would find this member function and hide the template that
// takes the two blocks.
HRESULT PreparedTransfer::Send(IKsControl& control) { return req::Send(control, m_property, m_data); }

PreparedTransfer PrepareI2CRead(std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                                std::uint32_t subAddressLength, std::uint8_t* readBuffer, std::uint32_t readLength) {
  // PreparedTransfer cannot be copied, so the braces construct it directly in the caller's
  // storage. The Prepare functions must keep returning it this way.
  return {PreparedTransfer::Kind::I2CRead, deviceAddress, subAddress, subAddressLength, readBuffer, readLength};
}

PreparedTransfer PrepareI2CWrite(std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                                 std::uint32_t subAddressLength, const std::uint8_t* writeBuffer,
                                 std::uint32_t writeLength) {
  return {PreparedTransfer::Kind::I2CWrite, deviceAddress, subAddress, subAddressLength, writeBuffer, writeLength};
}

PreparedTransfer PrepareBoardRead(const std::uint8_t* addressBytes, std::uint32_t addressLength,
                                  std::uint8_t* readBuffer, std::uint32_t readLength) {
  // The 0 fills the device address, which the board kinds do not use.
  return {PreparedTransfer::Kind::BoardRead, 0, addressBytes, addressLength, readBuffer, readLength};
}

PreparedTransfer PrepareBoardWrite(const std::uint8_t* addressBytes, std::uint32_t addressLength,
                                   const std::uint8_t* writeBuffer, std::uint32_t writeLength) {
  return {PreparedTransfer::Kind::BoardWrite, 0, addressBytes, addressLength, writeBuffer, writeLength};
}

HRESULT SendI2CRead(IKsControl& control, std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                    std::uint32_t subAddressLength, std::uint8_t* readBuffer, std::uint32_t readLength) {
  // The temporary lives until the end of the full expression, so the buffers are still registered
  // while the driver handles the call.
  return PrepareI2CRead(deviceAddress, subAddress, subAddressLength, readBuffer, readLength).Send(control);
}

HRESULT SendI2CWrite(IKsControl& control, std::uint8_t deviceAddress, const std::uint8_t* subAddress,
                     std::uint32_t subAddressLength, const std::uint8_t* writeBuffer, std::uint32_t writeLength) {
  return PrepareI2CWrite(deviceAddress, subAddress, subAddressLength, writeBuffer, writeLength).Send(control);
}

HRESULT SendDeviceEnum(IKsControl& control, std::uint8_t* deviceCount, std::uint8_t dataByte) {
  // Registers a single byte for the driver's answer. The registration is a local so that it spans
  // the call below.
  bufferhandle::Scoped count(deviceCount, 1);
  EnumProperty p = BuildDeviceEnum(count.handle());
  // The data block is this one byte and not a WriteBlock; its length of 1 is passed on by Send.
  std::array<std::uint8_t, kEnumDataLength> data{dataByte};
  return Send(control, p, data);
}

HRESULT SendBoardRead(IKsControl& control, const std::uint8_t* addressBytes, std::uint32_t addressLength,
                      std::uint8_t* readBuffer, std::uint32_t readLength) {
  return PrepareBoardRead(addressBytes, addressLength, readBuffer, readLength).Send(control);
}

HRESULT SendBoardWrite(IKsControl& control, const std::uint8_t* addressBytes, std::uint32_t addressLength,
                       const std::uint8_t* writeBuffer, std::uint32_t writeLength) {
  return PrepareBoardWrite(addressBytes, addressLength, writeBuffer, writeLength).Send(control);
}

// Returns four bytes whatever the address size; the caller's address length decides how many
// count. Start 0xF0 with offset 482 gives 0x02D2, stored as D2 02 00 00, of which a 2-byte address
// uses D2 02.
std::array<std::uint8_t, 4> BoardAddressBytes(std::uint32_t address) {
  std::array<std::uint8_t, 4> a{};
  bytes::PutU32le(a.data(), address);
  return a;
}

}  // namespace req
