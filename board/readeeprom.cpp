// SPDX-License-Identifier: MIT
#include "board/readeeprom.h"

#include <algorithm>
#include <vector>

#include "board/boardtarget.h"
#include "driver/channelpace.h"
#include "driver/deviceenum.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"
#include "driver/transport.h"
#include "platform/file.h"

namespace {

// Reads a range of the board EEPROM piece by piece into a buffer, a file or both. Both public
// functions go through ReadFrom, which checks the range before it opens the control interface and
// then runs the I2C loop or the board-access loop, as the path says. Each loop sizes a piece,
// looks for a stop, sends the request through the transfer gap, passes the bytes to Append and
// reports progress. Append treats a missing file as success, so reads into memory need no loop of
// their own.
bool Append(IFeedback& feedback, IFile* file, const std::uint8_t* bytes, std::uint32_t length) {
  if (!file || file->Write(bytes, length)) return true;
  feedback.ShowMessage({MessageKind::Error, "ReadBoardEEPROM: Writing to the file failed", "", file->LastFault()});
  return false;
}

bool ReadOverI2C(const DeviceLink& link, IKsControl& control, const ChannelPace& pace, const BoardPath& path,
                 std::uint8_t* destination, std::uint32_t start, std::uint32_t count, IFile* file) {
  // Without a destination each piece stays here just until Append has written it. The buffer is
  // sized for the first piece, so no later piece, asked for with a smaller remainder, may be
  // larger.
  std::vector<std::uint8_t> scratch(destination ? 0 : ReadPiece(pace, 1, count));
  TransferGap gap = GapOf(link, pace);
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t length = ReadPiece(pace, 1, count - i);
    // Kept in a local because the request works with a pointer to these bytes, which must outlive
    // it.
    const auto subAddress = I2CSubAddress(path, start + i);
    std::uint8_t* target = destination ? destination + i : scratch.data();
    // At this point i is the number of bytes already delivered, the count the link records on a
    // stop. Testing before the request means that a stop never splits a piece.
    if (link.StopsBefore(i)) return false;
    req::PreparedTransfer request =
        req::PrepareI2CRead(kBoardEepromI2CAddress, subAddress.data(), path.addressLength, target, length);
    const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
    // Compared with S_OK itself, so another success code such as S_FALSE also ends the read.
    if (hr != S_OK) {
      ShowDriverError(link.feedback, "ReadEEPROM: I2C-read to Board EEPROM failed", hr);
      return false;
    }
    if (!Append(link.feedback, file, target, length)) return false;
    i += length;
    link.feedback.SetProgressPos(static_cast<int>(i));
  }
  return true;
}

bool ReadOverBoardAccess(const DeviceLink& link, IKsControl& control, const ChannelPace& pace, const BoardPath& path,
                         std::uint8_t* destination, std::uint32_t start, std::uint32_t count, IFile* file) {
  if (!EnumerateBeforeRead(link.feedback, control)) return false;

  std::vector<std::uint8_t> scratch(destination ? 0 : ReadPiece(pace, path.chunk, count));
  TransferGap gap = GapOf(link, pace);
  for (std::uint64_t c = 0; c < count;) {
    const std::uint32_t length = ReadPiece(pace, path.chunk, static_cast<std::uint32_t>(count - c));
    std::uint8_t* target = destination ? destination + c : scratch.data();
    const auto address = req::BoardAddressBytes(static_cast<std::uint32_t>(start + c));
    if (link.StopsBefore(static_cast<std::uint32_t>(c))) return false;
    req::PreparedTransfer request = req::PrepareBoardRead(address.data(), path.addressLength, target, length);
    const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
    if (hr != S_OK) {
      ShowDriverError(link.feedback, "ReadBoardEEPROM: Access-read to Board-EEPROM failed", hr);
      return false;
    }
    if (!Append(link.feedback, file, target, length)) return false;
    // A short last chunk of the driver's still advances by a whole chunk.
    link.feedback.SetProgressPos(static_cast<int>(c + (pace.bOwnLimits ? length : path.chunk)));
    // The read position moves by the bytes requested, even where progress moved by a whole chunk.
    // With chunks of 64 and a last piece of 36 at c = 64, progress shows 128 while c ends at 100.
    c += length;
  }
  return true;
}

bool ReadFrom(const BoardTarget& board, std::uint8_t* destination, std::uint32_t start, std::uint32_t count,
              IFile* file) {
  const DeviceLink& link = board.link;
  const BoardPath& path = board.path;
  // Widened before the addition: in 32 bits, start 0xFFFFFFF0 plus count 0x20 would wrap to 0x10
  // and pass the limit. The end is exclusive, so a range that ends exactly at the limit is
  // accepted.
  const std::uint64_t end = std::uint64_t{start} + count;
  if (end > kBoardEepromLimit) {
    link.feedback.ShowMessage({MessageKind::Error, "Reading more than 4MB is not supported", "Error", ""});
    return false;
  }
  if (RefuseAddressWrap(link.feedback, path, end, "Reading")) return false;

  ComPtr<IKsControl> control;
  if (!GetKsControl(link, &control)) return false;
  const ChannelPace pace = PaceOf(link);
  return path.i2c ? ReadOverI2C(link, *control.Get(), pace, path, destination, start, count, file)
                  : ReadOverBoardAccess(link, *control.Get(), pace, path, destination, start, count, file);
}

}  // namespace

bool ReadBoardEEPROM(const BoardTarget& board, std::uint8_t* destination, std::uint32_t count, IFile* file) {
  return ReadFrom(board, destination, 0, count, file);
}

bool ReadBoardRange(const BoardTarget& board, std::uint8_t* destination, std::uint32_t start, std::uint32_t count) {
  return ReadFrom(board, destination, start, count, nullptr);
}
