// SPDX-License-Identifier: MIT
#include "platform/bytes.h"
#include "platform/sim/devices.h"

namespace sim {

// Answers the requests that are not I2C: device count, board EEPROM and firmware version. EEPROM
// transfers are bounded here and carried out by MemoryTransfer; other kinds get E_INVALIDARG.
HRESULT BoardAccess(BoardConfig& board, const proto::Request& request, IImageFiles* files) {
  switch (request.kind) {
    case proto::Kind::DeviceEnum:
      *request.deviceCount = board.deviceCount;
      return S_OK;
    case proto::Kind::BoardRead:
    case proto::Kind::BoardWrite: {
      const std::uint32_t length = request.kind == proto::Kind::BoardRead ? request.readLength : request.writeLength;
      // Tested before MemoryTransfer, so a write of 242 bytes is refused even when lieAboutWrites
      // is set.
      if (length > kMaxBoardChunk) return E_INVALIDARG;
      return MemoryTransfer(board, Eeprom::Board, AddressValue(request), request, board.faults.lieAboutWrites,
                            E_INVALIDARG, files);
    }
    case proto::Kind::FirmwareVersion:
      // A driver without firmware does not know the property set.
      if (!board.hasFirmware) return E_NOTIMPL;
      bytes::PutU32le(request.answer, board.firmwareVersion);
      bytes::PutU32le(request.answer + 4, 0);
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

}  // namespace sim
