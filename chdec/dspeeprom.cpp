#include "chdec/dspeeprom.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "chdec/gpio.h"
#include "driver/devicelink.h"
#include "driver/feedback.h"
#include "driver/requests.h"
#include "driver/transport.h"
#include "platform/dialog/backend.h"
#include "platform/file.h"
#include "platform/pause.h"

namespace {

constexpr std::uint8_t kDspEepromAddress = 0xA2;
constexpr std::uint32_t kPagePauseMs = 10;
constexpr int kModeHigh = 1;
constexpr int kModeLow = 0;

using Page = std::array<std::uint8_t, kDspPageSize>;
using SubAddress = std::array<std::uint8_t, 2>;

SubAddress PageSubAddress(std::uint32_t address) {
  return {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF)};
}

HRESULT ReadPage(IKsControl& control, std::uint32_t address, Page& page) {
  const SubAddress sub = PageSubAddress(address);
  return req::SendI2CRead(control, kDspEepromAddress, sub.data(), static_cast<std::uint32_t>(sub.size()),
                          page.data(), kDspPageSize);
}

HRESULT WritePage(IKsControl& control, std::uint32_t address, const Page& page) {
  const SubAddress sub = PageSubAddress(address);
  return req::SendI2CWrite(control, kDspEepromAddress, sub.data(), static_cast<std::uint32_t>(sub.size()),
                           page.data(), kDspPageSize);
}

void ShowPageError(IFeedback& feedback, const char* format, std::uint32_t page) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<int>(page));
  feedback.ShowError(text);
}

// Prepares the decoder and probes page 0. When the probe finds the EEPROM
// silent, the lines are handed back and switched again with register 0x40
// low, which some boards need; there is no second probe. False when a
// preparation failed: its message is shown and no restore is due.
bool StartAccess(const DeviceLink& link, IKsControl& control, GpioSaveArea& saveArea, Page& page,
                 bool pauseBeforeProbe) {
  if (!PrepareChDecGPIO3(control, saveArea, kModeHigh, link.feedback)) return false;
  if (pauseBeforeProbe) link.pause.Sleep(kPagePauseMs);
  if (ReadPage(control, 0, page) == S_OK) return true;
  RestoreChDecSettings(control, saveArea, link.feedback);
  return PrepareChDecGPIO3(control, saveArea, kModeLow, link.feedback);
}

// Fills `page` from the file. Past the end of the file the page holds 0xFF.
bool FillPage(IFile& file, Page& page) {
  std::uint32_t filled = 0;
  while (filled < kDspPageSize) {
    const std::int64_t n = file.Read(page.data() + filled, kDspPageSize - filled);
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<std::uint32_t>(n);
  }
  std::fill(page.begin() + filled, page.end(), std::uint8_t{0xFF});
  return true;
}

// The frame of both transfers: the control interface, the preparation with
// its probe, `pages` (which moves the pages through the shared page buffer)
// and, after a successful preparation, the restore on every path.
template <class Pages>
bool WithDspAccess(const DeviceLink& link, bool pauseBeforeProbe, Pages pages) {
  ComPtr<IKsControl> control;
  if (!GetKsControl(link, &control)) return false;
  GpioSaveArea saveArea{};
  Page page{};
  if (!StartAccess(link, *control.Get(), saveArea, page, pauseBeforeProbe)) return false;
  const bool done = pages(*control.Get(), page);
  RestoreChDecSettings(*control.Get(), saveArea, link.feedback);
  return done;
}

}  // namespace

bool ReadDspEeprom(const DeviceLink& link, IFile& file) {
  return WithDspAccess(link, true, [&](IKsControl& control, Page& page) {
    for (std::uint32_t p = 0; p < kDspEepromSize / kDspPageSize; ++p) {
      const std::uint32_t address = p * kDspPageSize;
      link.pause.Sleep(kPagePauseMs);
      if (ReadPage(control, address, page) != S_OK) {
        ShowPageError(link.feedback, "ReadEEPROM: I2C-read to DSP EEPROM failed (page %d)!", p);
        return false;
      }
      if (!file.Write(page.data(), kDspPageSize)) {
        ShowPageError(link.feedback, "ReadDspEeprom: Writing to the image file failed (page %d)!", p);
        return false;
      }
      link.feedback.SetProgressPos(static_cast<int>(address + kDspPageSize));
    }
    return true;
  });
}

bool WriteDspEeprom(const DeviceLink& link, IFile& file, std::uint32_t count) {
  // Past the last page the two-byte sub-address would wrap onto page 0.
  if (count > kDspEepromSize) {
    link.feedback.ShowError("WriteDspEeprom: The image is larger than the DSP EEPROM!");
    return false;
  }
  return WithDspAccess(link, false, [&](IKsControl& control, Page& page) {
    std::uint32_t address = 0;
    std::uint32_t p = 0;
    do {
      if (!FillPage(file, page)) {
        ShowPageError(link.feedback, "WriteDspEeprom: Reading from the image file failed (page %d)!", p);
        return false;
      }
      link.pause.Sleep(kPagePauseMs);
      if (WritePage(control, address, page) != S_OK) {
        ShowPageError(link.feedback, "ReadEEPROM: I2C-write to DSP EEPROM failed (page %d)!", p);
        return false;
      }
      ++p;
      address += kDspPageSize;
      link.feedback.SetProgressPos(static_cast<int>(address));
    } while (address < count);  // at least one page
    return true;
  });
}
