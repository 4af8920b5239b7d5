#include "board/erase.h"

#include <array>
#include <cstdio>

#include "board/boardsize.h"
#include "board/writeeeprom.h"
#include "driver/host.h"
#include "platform/dialog/backend.h"

namespace {
constexpr std::uint32_t kEraseChunk = 241;
constexpr std::uint32_t kEraseStart = 65535;
}  // namespace

bool EraseBoardEEPROM(IOperationHost& host) {
  if (RefuseBoardSize(host)) return false;
  std::array<std::uint8_t, kEraseChunk> fill;
  fill.fill(0xFF);
  const int size = host.EepromSize();
  host.SetProgressRange(0, size);
  host.SetProgressPos(0);
  host.EnableTransferButtons(false);

  char text[64];
  std::snprintf(text, sizeof text, "Finished erasing EEPROM (Size %d)!", size);
  bool erased = true;
  const std::int64_t end = std::int64_t{size} + kEraseStart + 1;
  for (std::uint32_t address = kEraseStart; address < end; address += kEraseChunk) {
    if (!WriteBoardEEPROM(host, fill.data(), kEraseChunk, address)) {
      host.SetStatusText("Erasing EEPROM failed!");
      // The number is the failing chunk's address, as the message has always said.
      std::snprintf(text, sizeof text, "Erasing EEPROM failed! (Size %d)!", static_cast<int>(address));
      erased = false;
      break;
    }
  }
  host.ShowMessage(text, nullptr, ui::MB_ICONEXCLAMATION);
  host.EnableTransferButtons(true);
  return erased;
}
