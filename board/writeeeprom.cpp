#include "board/writeeeprom.h"

#include <algorithm>
#include <cstdio>

#include "board/boardpath.h"
#include "driver/deviceenum.h"
#include "driver/host.h"
#include "driver/requests.h"
#include "driver/transport.h"
#include "platform/dialog/backend.h"
#include "platform/pause.h"

namespace {

bool WriteOverI2C(IOperationHost& host, IKsControl& control, const BoardPath& path,
                  std::uint32_t first, const std::uint8_t* source, std::uint32_t count,
                  std::uint32_t start) {
  for (std::uint32_t i = first; i < count; ++i) {
    const auto subAddress = I2CSubAddress(path, start + i);
    host.Pause().Sleep(kBoardChunkPauseMs);
    if (req::SendI2CWrite(control, kBoardEepromI2CAddress, subAddress.data(), path.addressLength,
                          source + i, 1) != S_OK) {
      host.ShowError("WriteEEPROM: I2C-write to Board-EEPROM failed");
      return false;
    }
    host.SetProgressPos(static_cast<int>(i + 1));
  }
  return true;
}

bool WriteOverBoardAccess(IOperationHost& host, IKsControl& control, const BoardPath& path,
                          const std::uint8_t* source, std::uint32_t count, std::uint32_t start) {
  if (!EnumerateBeforeWrite(host, control)) return false;

  for (std::uint64_t d = 0; d < count; d += path.chunk) {
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(path.chunk, count - d));
    const auto address = req::BoardAddressBytes(static_cast<std::uint32_t>(start + d));
    host.Pause().Sleep(kBoardChunkPauseMs);
    if (req::SendBoardWrite(control, address.data(), path.addressLength, source + d, length) != S_OK) {
      char text[48];
      std::snprintf(text, sizeof text, "WriteEEPROM failed (%d)", static_cast<int>(d));
      host.ShowError(text);
      return false;
    }
    // A short last chunk still advances by a whole chunk.
    host.SetProgressPos(static_cast<int>(d + path.chunk));
  }
  return true;
}

}  // namespace

bool WriteBoardEEPROM(IOperationHost& host, const std::uint8_t* source, std::uint32_t count,
                      std::uint32_t start) {
  const std::uint64_t end = std::uint64_t{start} + count;
  if (end > kBoardEepromLimit) {
    host.ShowMessage("Writting more than 4MB is not suported", "Error", ui::MB_ICONERROR);
    return false;
  }
  const BoardPath path = ChooseBoardPath(host);
  const std::uint32_t first = LeftOutBytes(path, start, count);
  // Only a transfer that sends something can wrap.
  if (first < count && RefuseAddressWrap(host, path, end, "Writing")) return false;

  ComPtr<IKsControl> control;
  if (!GetKsControl(host, &control)) return false;
  return path.i2c ? WriteOverI2C(host, *control.Get(), path, first, source, count, start)
                  : WriteOverBoardAccess(host, *control.Get(), path, source, count, start);
}
