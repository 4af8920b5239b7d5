// SPDX-License-Identifier: MIT
#include "platform/i2cdev/translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/i2cdev/ackpoll.h"
#include "platform/i2cdev/errors.h"

namespace i2cdev {
namespace {

// 8-bit device addresses, as the I2C requests carry them.
constexpr std::uint8_t kBoardEepromRequestAddress = 0xA0;
constexpr std::uint8_t kDspEepromRequestAddress = 0xA2;
// The 7-bit form of 0xA2: 0xA2 >> 1 is 0x51.
constexpr std::uint16_t kDspEepromAddress = 0x51;

struct Eeprom {
  const EepromGeometry& geometry;
  std::uint16_t base;
};

HRESULT Refuse(std::string* why, const std::string& reason) {
  *why = reason + "; nothing was sent";
  // Returned so that a caller can refuse in one statement; the helpers that give a bool drop it,
  // and their callers return E_INVALIDARG themselves.
  return E_INVALIDARG;
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

HRESULT Result(int error) { return error == 0 ? S_OK : HresultFromErrno(error); }

// Whether the adapter can carry a transfer; if not, refused with what it lacks.
bool RefuseLacking(const BusAccess& access, bool write, std::size_t subBytes, std::uint32_t length, std::string* why) {
  const std::string lacks = access.transfers.Lacks(write, subBytes, length);
  if (lacks.empty()) return false;
  Refuse(why, lacks);
  return true;
}

// Both refusals come before SettleWrite, so a refused read leaves a pending page write for the
// next request to poll.
HRESULT ReadAt(const BusAccess& access, std::uint16_t address, const std::vector<std::uint8_t>& sub,
               std::uint8_t* buffer, std::uint32_t length, std::string* why) {
  if (length == 0) return S_OK;  // adapters refuse empty reads; nothing to deliver
  if (length > access.transfers.MaxRead())
    return Refuse(why, "a read of " + std::to_string(length) + " bytes is longer than the adapter carries");
  if (RefuseLacking(access, false, sub.size(), length, why)) return E_INVALIDARG;
  // A chip that is still storing a page does not acknowledge, so the transfer has to wait for it.
  const HRESULT hr = SettleWrite(access, why);
  return hr != S_OK ? hr : Result(access.transfers.Read(address, sub, buffer, length));
}

// Unlike ReadAt, a zero length is not cut short here: a plain device still gets the write with its
// sub-address.
HRESULT WriteAt(const BusAccess& access, std::uint16_t address, const std::vector<std::uint8_t>& sub,
                const std::uint8_t* data, std::uint32_t length, std::string* why) {
  if (length > access.transfers.MaxWrite(sub.size()))
    return Refuse(why, "a write of " + std::to_string(length) + " bytes is longer than the adapter carries");
  if (RefuseLacking(access, true, sub.size(), length, why)) return E_INVALIDARG;
  const HRESULT hr = SettleWrite(access, why);
  return hr != S_OK ? hr : Result(access.transfers.Write(address, sub, data, length));
}

// The first byte is the highest: 01 20 gives 0x120, that is 288. No bytes give 0.
std::uint64_t BigEndian(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t value = 0;
  for (std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

// The last byte is the highest: 20 01 gives 0x120. The index is tested before it is decremented,
// so the unsigned count ends at 0 without wrapping.
std::uint64_t LittleEndian(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// A chip wraps at its end, so a transfer past it would reach other bytes
// than it names.
bool RefuseOutside(const Eeprom& chip, std::uint64_t address, std::uint32_t length, std::string* why) {
  // Ending exactly at the size is allowed: in 256 bytes, 6 bytes from 250 pass and 7 are refused.
  if (address + length <= chip.geometry.size) return false;
  Refuse(why, "bytes " + std::to_string(address) + " to " + std::to_string(address + length - 1) +
                  " lie outside the EEPROM of " + std::to_string(chip.geometry.size) + " bytes at " + Hex(chip.base));
  return true;
}

HRESULT ReadEeprom(const BusAccess& access, const Eeprom& chip, std::uint64_t address, std::uint8_t* buffer,
                   std::uint32_t length, std::string* why) {
  if (RefuseOutside(chip, address, length, why)) return E_INVALIDARG;
  // Reads run on across pages; some chips do not run on into the next
  // block's device address, so a read stops at each block.
  const std::uint64_t block = std::uint64_t{1} << (8 * chip.geometry.addressBytes);
  std::uint32_t done = 0;
  while (done < length) {
    const std::uint64_t at = address + done;
    // With one address byte a block is 256 bytes, so 100 bytes from 200 are read as 56 from 200
    // and 44 from 256, or in smaller pieces if the adapter carries less.
    const auto piece = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({length - done, block - at % block, access.transfers.MaxRead()}));
    const ChipLocation where = Locate(chip.geometry, chip.base, static_cast<std::uint32_t>(at));
    const HRESULT hr = ReadAt(access, where.device, where.addressBytes, buffer + done, piece, why);
    // Pieces already read stay in the buffer, so after a failure its content is only partly new.
    if (hr != S_OK) return hr;
    done += piece;
  }
  return S_OK;
}

// A write wraps inside its page on the chip, so it goes page by page (in
// pieces of what the adapter carries), and each page is stored before the
// next transfer on the bus.
HRESULT WriteEeprom(const BusAccess& access, const Eeprom& chip, std::uint64_t address, const std::uint8_t* data,
                    std::uint32_t length, std::string* why) {
  if (RefuseOutside(chip, address, length, why)) return E_INVALIDARG;
  // Checked before the first page, since otherwise a page could be written whose completion the
  // adapter has no means to poll.
  if (length > 0 && RefuseLacking(access, false, 0, 1, why)) return E_INVALIDARG;  // the acknowledge poll
  const std::uint32_t page = chip.geometry.pageBytes;
  const std::uint32_t most = access.transfers.MaxWrite(chip.geometry.addressBytes);
  for (std::uint32_t done = 0; done < length;) {
    const auto at = static_cast<std::uint32_t>(address + done);
    // With 16-byte pages, 20 bytes from 30 go as 2 from 30, 16 from 32 and 2 from 48, provided the
    // adapter carries 16 at once. The page size must not be 0.
    const std::uint32_t piece = std::min({length - done, page - at % page, most});
    const ChipLocation where = Locate(chip.geometry, chip.base, at);
    const HRESULT hr = WriteAt(access, where.device, where.addressBytes, data + done, piece, why);
    if (hr != S_OK) return hr;
    // The WriteAt of the next piece polls for this one. After the last piece the mark stays set,
    // so a chip that stays busy then is reported by whoever calls SettleWrite next.
    access.pending = {true, where.device, at};
    done += piece;
  }
  return S_OK;
}

// The dialog sends one sub-address byte up to 256 bytes and two above.
std::size_t DialogSubAddressBytes(const EepromGeometry& board) { return board.size <= 256 ? 1 : 2; }

HRESULT EepromTransfer(const proto::Request& request, const BusAccess& access, const Eeprom& chip,
                       std::uint64_t address, std::string* why) {
  return request.kind == proto::Kind::I2CRead || request.kind == proto::Kind::BoardRead
             ? ReadEeprom(access, chip, address, request.readBuffer, request.readLength, why)
             : WriteEeprom(access, chip, address, request.writeBuffer, request.writeLength, why);
}

// Requests to the two EEPROM addresses are checked against the chip's size and split as it needs;
// those to any other device go out as one transfer, with the sub-address bytes unchanged.
HRESULT I2CTransfer(const proto::Request& request, const BusAccess& access, std::string* why) {
  const std::size_t subBytes = request.address.size();
  if (request.deviceAddress == kBoardEepromRequestAddress) {
    if (access.board.size == 0) return Refuse(why, access.boardRefusal);
    // The width is that of the dialog, which may differ from the chip's own address bytes. The
    // sub-address is therefore turned into a number, and Locate forms what is sent.
    if (subBytes != DialogSubAddressBytes(access.board)) {
      return Refuse(why, "a sub-address of " + std::to_string(subBytes) + " byte(s) for a board EEPROM of " +
                             std::to_string(access.board.size) + " bytes");
    }
    return EepromTransfer(request, access, {access.board, kBoardEepromAddress}, BigEndian(request.address), why);
  }
  if (request.deviceAddress == kDspEepromRequestAddress) {
    if (subBytes != kDspEepromGeometry.addressBytes)
      return Refuse(why, "a sub-address of " + std::to_string(subBytes) + " byte(s) for the DSP EEPROM");
    return EepromTransfer(request, access, {kDspEepromGeometry, kDspEepromAddress}, BigEndian(request.address), why);
  }
  // Requests carry 8-bit addresses and the transfers take 7-bit ones: 0x40 becomes 0x20.
  const auto device = static_cast<std::uint16_t>(request.deviceAddress >> 1);
  return request.kind == proto::Kind::I2CRead
             ? ReadAt(access, device, request.address, request.readBuffer, request.readLength, why)
             : WriteAt(access, device, request.address, request.writeBuffer, request.writeLength, why);
}

// One device is reachable when the EEPROM acknowledges a one-byte read.
HRESULT CountDevices(const BusAccess& access, std::uint8_t* count, std::string* why) {
  if (RefuseLacking(access, false, 0, 1, why)) return E_INVALIDARG;
  // A chip still busy with a page write would not acknowledge and would be counted as absent.
  const HRESULT settled = SettleWrite(access, why);
  if (settled != S_OK) return settled;
  std::uint8_t scratch = 0;
  // No sub-address is sent, and the byte read is thrown away: only the acknowledge matters.
  const int error = access.transfers.Read(kBoardEepromAddress, {}, &scratch, 1);
  // A missing acknowledge is an answer, a count of 0 with S_OK. Other errors fail the request and
  // leave *count untouched.
  if (error != 0 && !IsNoAcknowledge(error)) return HresultFromErrno(error);
  *count = error == 0 ? 1 : 0;
  return S_OK;
}

}  // namespace

HRESULT SettleWrite(const BusAccess& access, std::string* why) {
  if (!access.pending.bPending) return S_OK;
  // Cleared before the poll, so a timeout or bus error is reported once and the next request does
  // not wait for the same page again.
  access.pending.bPending = false;
  const int error = WaitUntilWritten(access.transfers, access.clock, access.pending.device);
  if (error == ETIMEDOUT) {
    *why = "the EEPROM at " + Hex(access.pending.device) + " was still busy " +
           std::to_string(kWriteCycleLimitUs / 1000) + " ms after a page write at byte " +
           std::to_string(access.pending.at);
  }
  // Errors other than the timeout return their code with *why left as it was.
  return Result(error);
}

HRESULT CarryOut(const proto::Request& request, const BusAccess& access, std::string* why) {
  why->clear();
  switch (request.kind) {
    case proto::Kind::I2CRead:
    case proto::Kind::I2CWrite:
      return I2CTransfer(request, access, why);
    case proto::Kind::DeviceEnum:
      if (access.board.size == 0) return Refuse(why, access.boardRefusal);
      return CountDevices(access, request.deviceCount, why);
    case proto::Kind::BoardRead:
    case proto::Kind::BoardWrite:
      if (access.board.size == 0) return Refuse(why, access.boardRefusal);
      // Board-access requests carry the address low byte first, the reverse of the I2C
      // sub-address: 20 01 here and 01 20 there both mean byte 288.
      return EepromTransfer(request, access, {access.board, kBoardEepromAddress}, LittleEndian(request.address), why);
    default:
      return E_NOTIMPL;
  }
}

}  // namespace i2cdev
