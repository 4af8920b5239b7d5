// SPDX-License-Identifier: MIT
#include "board/writeeeprom.h"

#include <algorithm>
#include <cstdio>

#include "board/boardtarget.h"
#include "driver/channelpace.h"
#include "driver/deviceenum.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"
#include "driver/transport.h"

namespace {

// Writes a buffer to the board EEPROM in pieces. WriteBoardEEPROM checks the range and the address
// width before it opens the control interface, then hands over to the I2C loop or the board-access
// loop. Each loop looks for a stop before a request and reports progress after it, and once the
// last piece is sent it waits for that write, whose failure counts as a failure of the whole
// transfer.
bool WriteOverI2C(const DeviceLink& link, IKsControl& control, const ChannelPace& pace, const BoardPath& path,
                  std::uint32_t first, const std::uint8_t* source, std::uint32_t count, std::uint32_t start) {
  TransferGap gap = GapOf(link, pace);
  for (std::uint32_t i = first; i < count;) {
    const std::uint32_t length = WritePiece(pace, 1, start + i, count - i);
    const auto subAddress = I2CSubAddress(path, start + i);
    // Bytes left out at the front were not sent, so they are not counted here: with first = 16 and
    // i = 80 the link is told 64, while the progress position stands at 80.
    if (link.StopsBefore(i - first)) return false;
    req::PreparedTransfer request =
        req::PrepareI2CWrite(kBoardEepromI2CAddress, subAddress.data(), path.addressLength, source + i, length);
    const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
    if (hr != S_OK) {
      ShowDriverError(link.feedback, "WriteEEPROM: I2C-write to Board-EEPROM failed", hr);
      return false;
    }
    i += length;
    link.feedback.SetProgressPos(static_cast<int>(i));
  }
  // When everything was left out no write is pending, so there is nothing to wait for.
  const HRESULT waited = first < count ? WaitForLastWrite(control, pace) : S_OK;
  if (waited != S_OK) {
    ShowDriverError(link.feedback, "WriteEEPROM: I2C-write to Board-EEPROM failed", waited);
    return false;
  }
  return true;
}

bool WriteOverBoardAccess(const DeviceLink& link, IKsControl& control, const ChannelPace& pace, const BoardPath& path,
                          const std::uint8_t* source, std::uint32_t count, std::uint32_t start) {
  if (!EnumerateBeforeWrite(link.feedback, control)) return false;

  std::uint64_t d = 0;
  // Captures d by reference, so the text shows the offset reached when the failure happens: the
  // start of the failed piece inside the loop, or the full count when the final wait fails.
  const auto fail = [&link, &d](HRESULT hr) {
    char text[48];
    std::snprintf(text, sizeof text, "WriteEEPROM failed (%d)", static_cast<int>(d));
    ShowDriverError(link.feedback, text, hr);
    return false;
  };
  TransferGap gap = GapOf(link, pace);
  while (d < count) {
    const std::uint32_t length =
        WritePiece(pace, path.chunk, static_cast<std::uint32_t>(start + d), static_cast<std::uint32_t>(count - d));
    const auto address = req::BoardAddressBytes(static_cast<std::uint32_t>(start + d));
    if (link.StopsBefore(static_cast<std::uint32_t>(d))) return false;
    req::PreparedTransfer request = req::PrepareBoardWrite(address.data(), path.addressLength, source + d, length);
    const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
    if (hr != S_OK) return fail(hr);
    // A short last chunk of the driver's still advances by a whole chunk.
    link.feedback.SetProgressPos(static_cast<int>(d + (pace.bOwnLimits ? length : path.chunk)));
    d += length;
  }
  const HRESULT waited = count == 0 ? S_OK : WaitForLastWrite(control, pace);
  return waited == S_OK || fail(waited);
}

}  // namespace

bool WriteBoardEEPROM(const BoardTarget& board, const std::uint8_t* source, std::uint32_t count, std::uint32_t start) {
  const DeviceLink& link = board.link;
  const BoardPath& path = board.path;
  // Added in 64 bits so that a large start cannot wrap round and pass the limit.
  const std::uint64_t end = std::uint64_t{start} + count;
  if (end > kBoardEepromLimit) {
    link.feedback.ShowMessage({MessageKind::Error, "Writting more than 4MB is not suported", "Error", ""});
    return false;
  }
  // An index into the source, not a shift: source byte 16 still goes to start + 16 when the 16
  // bytes before it are left out.
  const std::uint32_t first = LeftOutBytes(path, start, count);
  // Only a transfer that sends something can wrap.
  if (first < count && RefuseAddressWrap(link.feedback, path, end, "Writing")) return false;

  ComPtr<IKsControl> control;
  if (!GetKsControl(link, &control)) return false;
  const ChannelPace pace = PaceOf(link);
  return path.i2c ? WriteOverI2C(link, *control.Get(), pace, path, first, source, count, start)
                  : WriteOverBoardAccess(link, *control.Get(), pace, path, source, count, start);
}
