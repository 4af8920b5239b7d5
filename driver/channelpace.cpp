// SPDX-License-Identifier: MIT
#include "driver/channelpace.h"

#include <algorithm>

#include "driver/boardfacts.h"
#include "driver/devicelink.h"
#include "driver/requests.h"

// Settles how many bytes each transfer request carries and how long to wait between requests.
// PaceOf asks the filter for its limits, and the other functions work from that answer. Where no
// limits were obtained, the caller's chunk and the default pause apply.
ChannelPace PaceOf(const DeviceLink& link) {
  ChannelPace pace;
  pace.limits.pauseMs = kTransferPauseMs;
  ComPtr<IChannelLimits> limits;
  if (!link.filter || link.filter->QueryInterface(IID_IChannelLimits, limits.OutVoid()) != S_OK || !limits) return pace;
  ChannelLimits stated;
  if (limits->GetChannelLimits(&stated) != S_OK) return pace;
  pace.bOwnLimits = true;
  pace.limits = stated;
  return pace;
}

std::uint32_t ReadPiece(const ChannelPace& pace, std::uint32_t chunk, std::uint32_t left) {
  // A stated maximum of 0 counts as 1, so a piece is never empty while bytes are left.
  const std::uint32_t most = pace.bOwnLimits ? std::max<std::uint32_t>(pace.limits.maxReadBytes, 1) : chunk;
  return std::min(left, most);
}

std::uint32_t WritePiece(const ChannelPace& pace, std::uint32_t chunk, std::uint32_t address, std::uint32_t left) {
  if (!pace.bOwnLimits) return std::min(left, chunk);
  const std::uint32_t page = std::max<std::uint32_t>(pace.limits.boardPageBytes, 1);
  // Stops at the page end: with 64-byte pages, address 100 and 200 left, 64 - 36 gives 28.
  return std::min(left, page - address % page);
}

TransferGap GapOf(const DeviceLink& link, const ChannelPace& pace) { return {link.pause, pace.limits.pauseMs}; }

HRESULT WaitForLastWrite(IKsControl& control, const ChannelPace& pace) {
  if (!pace.bOwnLimits || !pace.limits.writeCycleAfterReturn) return S_OK;
  std::uint8_t devices = 0;
  return req::SendDeviceEnum(control, &devices, 0x00);
}
