// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "driver/transfergap.h"
#include "platform/channellimits.h"

class IKsControl;
struct DeviceLink;

// How an operation sizes and paces its transfers: the board driver's chunks
// and its 10 ms pause before each, unless the channel states its own limits.
struct ChannelPace {
  bool bOwnLimits = false;
  ChannelLimits limits;
};

// The pace of the link's filter, asked after its control interface was
// taken (the board EEPROM's size is set then).
ChannelPace PaceOf(const DeviceLink& link);

// The bytes of the next read of `left`, where the driver's chunk is `chunk`.
std::uint32_t ReadPiece(const ChannelPace& pace, std::uint32_t chunk, std::uint32_t left);
// The bytes of the next write of `left` at board EEPROM `address`: the
// driver's chunk, or up to the end of the chip's page.
std::uint32_t WritePiece(const ChannelPace& pace, std::uint32_t chunk, std::uint32_t address, std::uint32_t left);
// The gap between the chunk or page transfers of one run on the link.
TransferGap GapOf(const DeviceLink& link, const ChannelPace& pace);
// After the last write: on a channel whose chips store the last page after
// the request returned, a device enumeration that returns once it is
// stored. S_OK when it was, or when there is nothing to wait for; else the
// enumeration's result.
HRESULT WaitForLastWrite(IKsControl& control, const ChannelPace& pace);
