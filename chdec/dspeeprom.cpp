// SPDX-License-Identifier: MIT
#include "chdec/dspeeprom.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "chdec/gpio.h"
#include "driver/boardfacts.h"
#include "driver/channelpace.h"
#include "driver/devicelink.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"
#include "driver/transport.h"
#include "platform/file.h"

namespace {

constexpr int kModeHigh = 1;
constexpr int kModeLow = 0;

using Page = std::array<std::uint8_t, kDspPageSize>;
using SubAddress = std::array<std::uint8_t, 2>;

SubAddress PageSubAddress(std::uint32_t address) {
  return {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF)};
}

// The request of `length` bytes, a whole number of pages, from the page
// whose sub-address `sub` holds (it must outlive the request).
req::PreparedTransfer PrepareReadRun(const SubAddress& sub, std::uint8_t* bytes, std::uint32_t length) {
  return req::PrepareI2CRead(kDspEepromAddress, sub.data(), static_cast<std::uint32_t>(sub.size()), bytes, length);
}

HRESULT ReadPage(IKsControl& control, std::uint32_t address, Page& page) {
  return PrepareReadRun(PageSubAddress(address), page.data(), kDspPageSize).Send(control);
}

// Pages per read request: one behind a board driver, else as many as the
// channel reads at once.
std::uint32_t PagesPerRead(const ChannelPace& pace) {
  return std::max<std::uint32_t>(1, ReadPiece(pace, kDspPageSize, kDspEepromSize) / kDspPageSize);
}

// The request of one page to the sub-address `sub` holds.
req::PreparedTransfer PrepareWritePage(const SubAddress& sub, const Page& page) {
  return req::PrepareI2CWrite(kDspEepromAddress, sub.data(), static_cast<std::uint32_t>(sub.size()), page.data(),
                              kDspPageSize);
}

// `detail` says why under the page's text: the driver's result, or the
// file's fault.
void ShowPageError(IFeedback& feedback, const char* format, std::uint32_t page, const std::string& detail) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<int>(page));
  feedback.ShowMessage({MessageKind::Error, text, "", detail});
}

// After a silent probe: hands the lines back and switches them again with
// register 0x40 low, which some boards need; there is no second probe.
// What this preparation reads is not kept: after a failed restore it would
// be the modified values.
bool SwitchToLowMode(IFeedback& feedback, IKsControl& control, const GpioSaveArea& original) {
  RestoreChDecSettings(control, original, feedback);
  GpioSaveArea reread{};
  return PrepareChDecGPIO3(control, reread, kModeLow, feedback);
}

// The frame of both transfers: the control interface, the preparation with
// its probe, `pages` (which moves the pages through the shared page buffer)
// and, after a successful first preparation, the restore of the registers
// it read, on every path. A failed restore after every page moved is told
// apart: the pages are good, the decoder may be left switched away from
// its own lines.
template <class Pages>
DspTransfer WithDspAccess(const DeviceLink& link, bool pauseBeforeProbe, Pages pages) {
  ComPtr<IKsControl> control;
  if (!GetKsControl(link, &control)) return DspTransfer::Failed;
  GpioSaveArea original{};
  if (!PrepareChDecGPIO3(*control.Get(), original, kModeHigh, link.feedback)) return DspTransfer::Failed;
  const ChannelPace pace = PaceOf(link);
  Page page{};
  TransferGap probeGap = GapOf(link, pace);
  const HRESULT probed = pauseBeforeProbe ? probeGap.Transfer([&] { return ReadPage(*control.Get(), 0, page); })
                                          : ReadPage(*control.Get(), 0, page);
  const bool open = probed == S_OK || SwitchToLowMode(link.feedback, *control.Get(), original);
  const bool done = open && pages(*control.Get(), pace, page);
  const bool restored = RestoreChDecSettings(*control.Get(), original, link.feedback);
  if (!done) return DspTransfer::Failed;
  return restored ? DspTransfer::Done : DspTransfer::NotRestored;
}

// Reads the pages that hold the first `count` bytes, handing each to
// `onPage` (false from it ends the read; it has said why).
template <class OnPage>
DspTransfer ReadPages(const DeviceLink& link, std::uint32_t count, OnPage onPage) {
  return WithDspAccess(link, true, [&](IKsControl& control, const ChannelPace& pace, Page& page) {
    const std::uint32_t run = PagesPerRead(pace);
    std::vector<std::uint8_t> bytes(std::size_t{run} * kDspPageSize);
    TransferGap gap = GapOf(link, pace);
    for (std::uint32_t p = 0; p * kDspPageSize < count;) {
      const std::uint32_t address = p * kDspPageSize;
      const std::uint32_t n = std::min(run, (count - address + kDspPageSize - 1) / kDspPageSize);
      if (link.StopsBefore(address)) return false;
      const SubAddress sub = PageSubAddress(address);
      req::PreparedTransfer request = PrepareReadRun(sub, bytes.data(), n * kDspPageSize);
      const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
      if (hr != S_OK) {
        ShowPageError(link.feedback, "ReadEEPROM: I2C-read to DSP EEPROM failed (page %d)!", p, ResultDetail(hr));
        return false;
      }
      for (std::uint32_t i = 0; i < n; ++i) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i) * kDspPageSize, kDspPageSize, page.begin());
        if (!onPage(page, p + i)) return false;
      }
      p += n;
      link.feedback.SetProgressPos(static_cast<int>(p * kDspPageSize));
    }
    return true;
  });
}

}  // namespace

DspTransfer ReadDspEeprom(const DeviceLink& link, IFile& file) {
  return ReadPages(link, kDspEepromSize, [&](const Page& page, std::uint32_t p) {
    if (file.Write(page.data(), kDspPageSize)) return true;
    ShowPageError(link.feedback, "ReadDspEeprom: Writing to the image file failed (page %d)!", p, file.LastFault());
    return false;
  });
}

bool ReadDspEeprom(const DeviceLink& link, std::vector<std::uint8_t>* destination, std::uint32_t count) {
  destination->clear();
  if (count > kDspEepromSize) {
    link.feedback.ShowError("ReadDspEeprom: The range is larger than the DSP EEPROM!");
    return false;
  }
  return ReadPages(link, count, [&](const Page& page, std::uint32_t) {
           destination->insert(destination->end(), page.begin(), page.end());
           return true;
         }) == DspTransfer::Done;
}

DspTransfer WriteDspEeprom(const DeviceLink& link, const std::vector<std::uint8_t>& pages) {
  // Past the last page the two-byte sub-address would wrap onto page 0.
  if (pages.size() > kDspEepromSize) {
    link.feedback.ShowError("WriteDspEeprom: The image is larger than the DSP EEPROM!");
    return DspTransfer::Failed;
  }
  return WithDspAccess(link, false, [&](IKsControl& control, const ChannelPace& pace, Page& page) {
    std::uint32_t address = 0;
    std::uint32_t p = 0;
    TransferGap gap = GapOf(link, pace);
    do {
      std::fill(page.begin(), page.end(), std::uint8_t{0xFF});
      std::copy_n(pages.begin() + address, std::min<std::size_t>(kDspPageSize, pages.size() - address), page.begin());
      if (link.StopsBefore(address)) return false;
      const SubAddress sub = PageSubAddress(address);
      req::PreparedTransfer request = PrepareWritePage(sub, page);
      const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
      if (hr != S_OK) {
        ShowPageError(link.feedback, "ReadEEPROM: I2C-write to DSP EEPROM failed (page %d)!", p, ResultDetail(hr));
        return false;
      }
      ++p;
      address += kDspPageSize;
      link.feedback.SetProgressPos(static_cast<int>(address));
    } while (address < pages.size());  // at least one page
    const HRESULT waited = WaitForLastWrite(control, pace);
    if (waited == S_OK) return true;
    ShowPageError(link.feedback, "ReadEEPROM: I2C-write to DSP EEPROM failed (page %d)!", p - 1, ResultDetail(waited));
    return false;
  });
}
