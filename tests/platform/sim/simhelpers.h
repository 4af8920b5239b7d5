// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "driver/requests.h"
#include "platform/kscontrol.h"
#include "platform/sim/bench.h"
#include "tests/support/monikers.h"

// Short helpers that the simulated bench tests use to reach a board and send it single requests.
// Monikers, FilterOf and ControlOf go from a bench to a board's IKsControl; FilterOf and ControlOf
// take the board by its index within the device control category. The read and write helpers then
// turn byte vectors into one request each and return its HRESULT unchecked.
inline std::vector<ComPtr<IMoniker>> Monikers(sim::Bench& bench, const GUID& category = CLSID_DeviceControlCategory) {
  return Monikers(bench.Com(), category);
}
inline ComPtr<IBaseFilter> FilterOf(sim::Bench& bench, std::size_t index) {
  return FilterAt(bench.Com(), CLSID_DeviceControlCategory, index);
}
inline ComPtr<IKsControl> ControlOf(sim::Bench& bench, std::size_t index) {
  ComPtr<IKsControl> control;
  // If there is no filter or it refuses the interface, the result is a null pointer, so callers
  // test it before use.
  if (ComPtr<IBaseFilter> filter = FilterOf(bench, index)) {
    filter->QueryInterface(IID_IKsControl, control.OutVoid());
  }
  return control;
}

using Bytes = std::vector<std::uint8_t>;

// One request each, with the sub-address or address given as bytes.
inline HRESULT I2CRead(IKsControl& c, std::uint8_t device, Bytes sub, Bytes* out, std::uint32_t n) {
  // Sizes the buffer and clears what an earlier read left in it.
  out->assign(n, 0);
  return req::SendI2CRead(c, device, sub.data(), static_cast<std::uint32_t>(sub.size()), out->data(), n);
}
inline HRESULT I2CWrite(IKsControl& c, std::uint8_t device, Bytes sub, Bytes data) {
  return req::SendI2CWrite(c, device, sub.data(), static_cast<std::uint32_t>(sub.size()), data.data(),
                           static_cast<std::uint32_t>(data.size()));
}
inline HRESULT BoardRead(IKsControl& c, std::uint32_t address, std::uint32_t addressLength, Bytes* out,
                         std::uint32_t n) {
  out->assign(n, 0);
  // The bytes run from low to high, so an addressLength of 2 sends only the low 16 bits: 0x10102
  // goes out as 0x0102.
  const auto a = req::BoardAddressBytes(address);
  return req::SendBoardRead(c, a.data(), addressLength, out->data(), n);
}
inline HRESULT BoardWrite(IKsControl& c, std::uint32_t address, std::uint32_t addressLength, Bytes data) {
  const auto a = req::BoardAddressBytes(address);
  return req::SendBoardWrite(c, a.data(), addressLength, data.data(), static_cast<std::uint32_t>(data.size()));
}

// Switches the channel decoder's GPIO for its EEPROM as the tool does.
inline void SwitchDsp(IKsControl& c, std::uint8_t mode40) {
  Bytes saved;
  // An ASSERT here ends only this helper; the calling test goes on with the failure recorded.
  ASSERT_EQ(I2CRead(c, 0x10, {0x3C}, &saved, 6), S_OK);
  // Only some bits change, which is why the registers are read first: 0xFF in the first two
  // becomes 0x3F and 0xF7, and 0x00 in the last becomes 0xC0. Register 0x40 takes mode40 whole.
  ASSERT_EQ(I2CWrite(c, 0x10, {0x3C},
                     {static_cast<std::uint8_t>(saved[0] & 0x3F), static_cast<std::uint8_t>(saved[1] & 0xF7), saved[2],
                      saved[3], mode40, static_cast<std::uint8_t>(saved[5] | 0xC0)}),
            S_OK);
  ASSERT_EQ(I2CWrite(c, 0x10, {0x07}, {0x02}), S_OK);
}
