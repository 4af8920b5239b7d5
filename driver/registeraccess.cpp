// SPDX-License-Identifier: MIT
#include "driver/registeraccess.h"
#include "driver/deviceenum.h"

#include <algorithm>

#include "driver/boardfacts.h"
#include "driver/drivererror.h"
#include "driver/feedback.h"
#include "driver/requests.h"
#include "driver/transfergap.h"
#include "driver/transport.h"

namespace {

// Result of a failed Read or Write; callers test for nonzero only.
constexpr std::int32_t kAccessFailed = 1;

// One board-EEPROM request per chunk, each after the fixed gap; at least
// one request even for length 0. `prepare(addressBytes, addressLength,
// offset, chunkLength)` makes the chunk's request before its pause; the
// first failure shows `failure` with the driver's result and ends the run.
template <class Prepare>
bool SendChunks(const DeviceLink& link, IKsControl& control, bool wide, std::uint32_t length, std::uint8_t start,
                const char* failure, Prepare prepare) {
  const std::uint32_t addressLength = wide ? 4 : 2;
  const std::uint32_t chunk = wide ? kWideChunk : 1;
  TransferGap gap(link.pause, kTransferPauseMs);
  // Held in 64 bits so that adding a chunk cannot wrap when length is close to the 32-bit limit; a
  // wrapped offset would keep the loop running.
  std::uint64_t offset = 0;
  do {
    // The last chunk is cut to what is left. A wide run of 500 bytes goes out as 241 bytes at
    // offset 0, 241 at 241 and 18 at 482.
    const auto chunkLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, length - offset));
    // Upper address bytes stay 0: the address wraps at 16 bits.
    const auto address = req::BoardAddressBytes(static_cast<std::uint16_t>(start + offset));
    // The request refers to `address` by handle, so `address` is declared first and outlives it.
    // Each pass needs a new request because the blocks carry one chunk's address and length.
    req::PreparedTransfer request =
        prepare(address.data(), addressLength, static_cast<std::uint32_t>(offset), chunkLength);
    const HRESULT hr = gap.Transfer([&] { return request.Send(control); });
    // Any code other than S_OK counts as failure, even another success code. Chunks already sent
    // are not undone, so a failed write can leave the run partly written.
    if (hr != S_OK) {
      ShowDriverError(link.feedback, failure, hr);
      return false;
    }
    // Steps by the full chunk even after a short one; in the 500-byte run the offset ends at 723,
    // which stops the loop.
    offset += chunk;
  } while (offset < length);
  return true;
}

}  // namespace

CI2CRegisterAccess::CI2CRegisterAccess(const DeviceLink& link, int wideAddressing)
    : m_link(link), m_bWideAddressing(wideAddressing) {}

std::int32_t CI2CRegisterAccess::Write(const std::uint8_t* address, std::int32_t /*addressLength*/,
                                       const std::uint8_t* data, std::uint32_t length, std::int32_t /*reserved*/) {
  // `address` must point to at least one byte, whatever the address length says.
  return AccessWrite(data, length, address[0]) ? 0 : kAccessFailed;
}

std::int32_t CI2CRegisterAccess::Read(const std::uint8_t* address, std::int32_t addressLength, std::uint8_t* data,
                                      std::uint32_t length, std::int32_t /*reserved*/) {
  // With address length 0 the pointer is not read, so it may be null.
  const std::uint8_t start = addressLength != 0 ? address[0] : 0;
  return AccessRead(data, length, start) ? 0 : kAccessFailed;
}

std::int32_t CI2CRegisterAccess::Reserved1() { return 0; }
std::int32_t CI2CRegisterAccess::Reserved2(std::int32_t /*value*/) { return 0; }
std::int32_t CI2CRegisterAccess::Reserved3() { return 0; }

bool CI2CRegisterAccess::AccessRead(std::uint8_t* buffer, std::uint32_t length, std::uint8_t start) {
  ComPtr<IKsControl> control;
  if (!GetKsControl(m_link, &control)) return false;

  // Runs once per call, on the same control interface as the chunks and ahead of the first; if it
  // fails, no transfer is sent.
  if (!EnumerateBeforeRead(m_link.feedback, *control.Get())) return false;

  return SendChunks(
      m_link, *control.Get(), m_bWideAddressing != 0, length, start,
      "ReadBoardEEPROM: Access-read to Board-EEPROM failed",
      [&](const std::uint8_t* address, std::uint32_t addressLength, std::uint32_t offset, std::uint32_t chunkLength) {
        // A null buffer is passed on as null for each chunk; adding the offset to it would make a
        // bad non-null pointer.
        return req::PrepareBoardRead(address, addressLength, buffer ? buffer + offset : nullptr, chunkLength);
      });
}

bool CI2CRegisterAccess::AccessWrite(const std::uint8_t* buffer, std::uint32_t length, std::uint8_t start) {
  ComPtr<IKsControl> control;
  if (!GetKsControl(m_link, &control)) return false;

  // Comes before the first chunk, so a failure here leaves the EEPROM contents untouched by this
  // call.
  if (!EnumerateBeforeWrite(m_link.feedback, *control.Get())) return false;

  return SendChunks(
      m_link, *control.Get(), m_bWideAddressing != 0, length, start, "WriteEEPROM: Access-write to Board-EEPROM failed",
      [&](const std::uint8_t* address, std::uint32_t addressLength, std::uint32_t offset, std::uint32_t chunkLength) {
        return req::PrepareBoardWrite(address, addressLength, buffer ? buffer + offset : nullptr, chunkLength);
      });
}
