// SPDX-License-Identifier: MIT
#pragma once
#include "platform/com/hresult.h"
#include "platform/proto/decode.h"
#include "platform/sim/bench.h"

// The device models behind one board's driver. Each takes a request that the
// decoder has checked. The EEPROMs are the board's memory, or on a folder
// bench its image `files` (null for a board in memory).
namespace sim {

constexpr std::uint8_t kBoardEepromAddress = 0xA0;
constexpr std::uint8_t kChdecAddress = 0x10;
constexpr std::uint8_t kDspEepromAddress = 0xA2;
constexpr std::size_t kDspEepromSize = 32768;
constexpr std::size_t kDspPageSize = 64;
constexpr std::uint32_t kMaxBoardChunk = 241;

// A driver's answer to a transfer whose bytes never reached the chip, or
// never came from it.
constexpr HRESULT kImageWriteFault = static_cast<HRESULT>(0x8007001Du);
constexpr HRESULT kImageReadFault = static_cast<HRESULT>(0x8007001Eu);

// The request's address bytes as a number: most significant first for the
// I2C kinds, least significant first for the board-access kinds.
std::uint32_t AddressValue(const proto::Request& request);

// A read or write of `eeprom` at `address`: `refusal` when it passes the
// end; with `lie` a write answers S_OK and stores nothing.
HRESULT MemoryTransfer(BoardConfig& board, Eeprom eeprom, std::uint32_t address, const proto::Request& request,
                       bool lie, HRESULT refusal, IImageFiles* files);

// I2C read and write requests: board EEPROM, channel decoder, DSP EEPROM.
HRESULT I2CTransfer(BoardConfig& board, const proto::Request& request, IImageFiles* files);

// Device enumeration, board-EEPROM access and firmware version.
HRESULT BoardAccess(BoardConfig& board, const proto::Request& request, IImageFiles* files);

}  // namespace sim
