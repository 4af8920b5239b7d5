// SPDX-License-Identifier: MIT
#include <algorithm>

#include "platform/sim/devices.h"

namespace sim {
namespace {

// A bus transfer that no device acknowledges.
constexpr HRESULT kNoAnswer = E_DEVICE_NOT_RESPONDING;

constexpr std::uint8_t kGpioFirst = 0x3C;
constexpr std::uint8_t kControlRegister = 0x07;
constexpr std::uint8_t kControlDspSwitched = 0x02;
constexpr std::size_t kGpioModeIndex = 4;  // register 0x40

// The channel decoder holds registers 0x3C..0x41 and 0x07 only; a transfer
// of consecutive registers must stay within what it has.
HRESULT ChannelDecoder(BoardConfig& board, const proto::Request& request) {
  if (request.address.size() != 1) return kNoAnswer;
  const bool read = request.kind == proto::Kind::I2CRead;
  const std::uint32_t length = read ? request.readLength : request.writeLength;
  const std::uint8_t first = request.address[0];
  std::uint8_t* registers = nullptr;
  if (first == kControlRegister && length <= 1) {
    registers = &board.chdecControl;
  } else if (first >= kGpioFirst && first - kGpioFirst + length <= board.chdecGpio.size()) {
    registers = board.chdecGpio.data() + (first - kGpioFirst);
  } else {
    return kNoAnswer;
  }
  if (read) {
    std::copy_n(registers, length, request.readBuffer);
  } else {
    std::copy_n(request.writeBuffer, length, registers);
  }
  return S_OK;
}

// The DSP EEPROM hangs behind the channel decoder's GPIO lines.
bool DspSwitchedIn(const BoardConfig& board) {
  const std::uint8_t mode = board.faults.dspNeedsMode0 ? 0x00 : 0xFF;
  return board.chdecControl == kControlDspSwitched && board.chdecGpio[kGpioModeIndex] == mode;
}

HRESULT DspEeprom(BoardConfig& board, const proto::Request& request, IImageFiles* files) {
  if (!DspSwitchedIn(board) || request.address.size() != 2) return kNoAnswer;
  const std::uint32_t address = AddressValue(request);
  // A page write that runs over the page's end would wrap inside the page
  // on the chip; refuse it instead of modelling the corruption.
  if (request.kind == proto::Kind::I2CWrite && address % kDspPageSize + request.writeLength > kDspPageSize) {
    return kNoAnswer;
  }
  return MemoryTransfer(board, Eeprom::Dsp, address, request, false, kNoAnswer, files);
}

}  // namespace

HRESULT I2CTransfer(BoardConfig& board, const proto::Request& request, IImageFiles* files) {
  switch (request.deviceAddress) {
    case kBoardEepromAddress:
      return MemoryTransfer(board, Eeprom::Board, AddressValue(request), request, board.faults.lieAboutWrites,
                            kNoAnswer, files);
    case kChdecAddress:
      return ChannelDecoder(board, request);
    case kDspEepromAddress:
      return DspEeprom(board, request, files);
    default:
      return kNoAnswer;
  }
}

}  // namespace sim
