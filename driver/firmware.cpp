// SPDX-License-Identifier: MIT
#include "driver/firmware.h"

#include <array>
#include <cstdio>

#include "driver/requests.h"
#include "driver/transport.h"
#include "platform/bytes.h"

// Requests the driver's version word and formats its two halves as text, with "-" for any result
// but S_OK.
std::string FirmwareVersionText(IBaseFilter* filter) {
  req::Header property = req::BuildFirmwareVersion();
  std::array<std::uint8_t, req::kFirmwareDataLength> data{};
  if (SendPropertyRequest(filter, property.data(), static_cast<std::uint32_t>(property.size()), data.data(),
                          static_cast<std::uint32_t>(data.size())) != S_OK) {
    return "-";
  }
  const std::uint32_t word = bytes::GetU32le(data.data());
  char text[16];
  // The low half comes first: 0x00030002 gives "2.3". The longest text, "65535.65535", fits the
  // buffer.
  std::snprintf(text, sizeof text, "%u.%u", word & 0xFFFFu, word >> 16);
  return text;
}
