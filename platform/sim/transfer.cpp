// SPDX-License-Identifier: MIT
#include <algorithm>

#include "platform/sim/devices.h"

namespace sim {

// Turns a request's address bytes into a number and carries out reads and writes on a board's
// EEPROMs. The contents are either vectors in the board's configuration or image files, and the
// same bounds check covers both. A range outside the memory gives the caller's refusal code, while
// a failing image file gives a separate fault code.
std::uint32_t AddressValue(const proto::Request& request) {
  const bool lsbFirst = request.kind == proto::Kind::BoardRead || request.kind == proto::Kind::BoardWrite;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < request.address.size(); ++i) {
    // Board requests carry the low byte first, others the high byte first: 34 12 in a board
    // request and 12 34 in an I2C request both give 0x1234.
    const std::size_t k = lsbFirst ? request.address.size() - 1 - i : i;
    value = (value << 8) | request.address[k];
  }
  return value;
}

HRESULT MemoryTransfer(BoardConfig& board, Eeprom eeprom, std::uint32_t address, const proto::Request& request,
                       bool lie, HRESULT refusal, IImageFiles* files) {
  std::vector<std::uint8_t>& memory = eeprom == Eeprom::Board ? board.boardEeprom : board.dspEeprom;
  const bool read = request.kind == proto::Kind::I2CRead || request.kind == proto::Kind::BoardRead;
  const std::uint32_t length = read ? request.readLength : request.writeLength;
  const std::uint64_t size = files ? files->Size(eeprom) : memory.size();
  // Subtracting instead of adding keeps the check from overflowing. With a size of 256 and address
  // 250, a length of 6 passes and 7 is refused.
  if (address > size || length > size - address) return refusal;
  if (read) {
    if (!files) {
      std::copy_n(memory.begin() + address, length, request.readBuffer);
    } else if (!files->Read(eeprom, address, request.readBuffer, length)) {
      return kImageReadFault;
    }
  } else if (!lie && length > 0) {
    if (!files) {
      std::copy_n(request.writeBuffer, length, memory.begin() + address);
    } else if (!files->Write(eeprom, address, request.writeBuffer, length)) {
      return kImageWriteFault;
    }
  }
  // A write suppressed by `lie` ends here too, reporting success with the memory unchanged.
  return S_OK;
}

}  // namespace sim
