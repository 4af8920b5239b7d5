// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/boardfacts.h"
#include "driver/devicepath.h"
#include "driver/devicerecord.h"
#include "driver/discovery.h"
#include "driver/requests.h"
#include "platform/channellimits.h"
#include "platform/devenum.h"
#include "platform/eepromsize.h"
#include "platform/kscontrol.h"
#include "tests/support/fakefeedback.h"

// What every backend promises the program, as one table of behaviours. A
// backend's tests describe it in one row (how to open it with its boards,
// what it carries, how it paces and how it fails) and run the table on it.
namespace contract {

using Bytes = std::vector<std::uint8_t>;

struct Board {
  std::string friendlyName;
  std::string deviceId;  // as its device path gives it
  int chipClass;
};

// A runtime of the row's boards, and how to make the next request to its
// first board fail (null when this backend's fakes cannot).
struct Opened {
  std::shared_ptr<IComRuntime> com;
  std::function<void()> failNextRequest;
};

struct Backend {
  std::string name;
  // A fresh runtime; its first board holds boardEepromSize bytes and
  // answers every request kind below.
  std::function<Opened()> open;
  GUID category;       // where its boards are listed
  GUID otherCategory;  // one that lists none of them
  std::vector<Board> boards;
  bool simulated;
  std::uint32_t boardEepromSize;  // set through IBoardEepromSize where offered
  bool boardAccess;               // carries the board-access requests
  bool firmware;                  // answers the firmware-version request
  // The pauses it needs: without limits of its own, the driver's 10 ms
  // before each transfer; with them, its own.
  bool ownLimits;
  ChannelLimits limits;
};

// Where the requests below write and read: inside the smallest board
// EEPROM a row may have (4 KiB) and above the PCI configuration region.
constexpr std::uint32_t kProbeAddress = 0x100;

// The first board's filter as the dialog binds it, told its size.
inline ComPtr<IKsControl> FirstControl(const Backend& row, IComRuntime& com, ComPtr<IBaseFilter>* filterOut = nullptr) {
  std::vector<std::unique_ptr<DeviceRecord>> devices;
  FakeFeedback feedback;
  ComPtr<IKsControl> control;
  if (FindFilterByName(com, row.category, devices, feedback) != S_OK || devices.empty()) return control;
  ComPtr<IBoardEepromSize> size;
  if (devices[0]->pFilter->QueryInterface(IID_IBoardEepromSize, size.OutVoid()) == S_OK)
    size->SetBoardEepromSize(row.boardEepromSize);
  devices[0]->pFilter->QueryInterface(IID_IKsControl, control.OutVoid());
  if (filterOut) *filterOut = devices[0]->pFilter;
  return control;
}

// Sub-address bytes of the board EEPROM over I2C: high byte first.
inline Bytes SubAddress(std::uint32_t address) {
  return {static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

inline HRESULT I2cRead(IKsControl& control, std::uint32_t address, Bytes* bytes) {
  const Bytes sub = SubAddress(address);
  return req::SendI2CRead(control, kBoardEepromI2CAddress, sub.data(), 2, bytes->data(),
                          static_cast<std::uint32_t>(bytes->size()));
}

inline HRESULT I2cWrite(IKsControl& control, std::uint32_t address, const Bytes& bytes) {
  const Bytes sub = SubAddress(address);
  return req::SendI2CWrite(control, kBoardEepromI2CAddress, sub.data(), 2, bytes.data(),
                           static_cast<std::uint32_t>(bytes.size()));
}

struct Behaviour {
  const char* name;
  void (*check)(const Backend& row, const Opened& opened);
};

inline void ListsItsBoards(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  ASSERT_GE(com.CoInitialize(), 0);
  std::vector<std::unique_ptr<DeviceRecord>> devices;
  FakeFeedback feedback;
  ASSERT_EQ(FindFilterByName(com, row.category, devices, feedback), S_OK);
  ASSERT_EQ(devices.size(), row.boards.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(devices[i]->strFriendlyName, row.boards[i].friendlyName);
    EXPECT_EQ(devices[i]->strDeviceId, row.boards[i].deviceId);
    EXPECT_EQ(ChipClassFromDeviceId(devices[i]->strDeviceId, kNoChipClass), row.boards[i].chipClass);
    EXPECT_TRUE(devices[i]->pFilter);
  }
  EXPECT_TRUE(feedback.messages.empty());
  std::vector<std::unique_ptr<DeviceRecord>> other;
  FindFilterByName(com, row.otherCategory, other, feedback);
  EXPECT_TRUE(other.empty()) << "another category lists none of them";
}

inline void SaysWhetherItIsSimulated(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  EXPECT_EQ(com.Simulated(), row.simulated);
  // Real boards always wait out their pauses.
  if (!row.simulated) {
    EXPECT_EQ(com.VirtualTime(), nullptr);
  }
}

inline void CountsTheBoardEeprom(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  const ComPtr<IKsControl> control = FirstControl(row, com);
  ASSERT_TRUE(control);
  std::uint8_t count = 0;
  EXPECT_EQ(req::SendDeviceEnum(*control.Get(), &count, 0xFE), S_OK);
  EXPECT_GE(count, 1);
}

// A write over I2C reads back over I2C and, where carried, by board access.
inline void WritesAndReadsTheBoardEeprom(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  const ComPtr<IKsControl> control = FirstControl(row, com);
  ASSERT_TRUE(control);
  const std::uint32_t address = kProbeAddress;
  const Bytes written = {0x5A, 0xA5, 0x3C, 0xC3};
  ASSERT_EQ(I2cWrite(*control.Get(), address, written), S_OK);
  std::uint8_t count = 0;
  req::SendDeviceEnum(*control.Get(), &count, 0xFE);  // returns once a chip stored its page
  Bytes read(written.size(), 0);
  ASSERT_EQ(I2cRead(*control.Get(), address, &read), S_OK);
  EXPECT_EQ(read, written);
  if (!row.boardAccess) return;
  const auto wide = req::BoardAddressBytes(address);
  Bytes byAccess(written.size(), 0);
  ASSERT_EQ(
      req::SendBoardRead(*control.Get(), wide.data(), 2, byAccess.data(), static_cast<std::uint32_t>(byAccess.size())),
      S_OK);
  EXPECT_EQ(byAccess, written);
  const Bytes again = {0x11, 0x22};
  ASSERT_EQ(req::SendBoardWrite(*control.Get(), wide.data(), 2, again.data(), 2), S_OK);
  req::SendDeviceEnum(*control.Get(), &count, 0xFE);
  Bytes back(2, 0);
  ASSERT_EQ(I2cRead(*control.Get(), address, &back), S_OK);
  EXPECT_EQ(back, again);
}

inline void AnswersTheFirmwareVersionOrSaysItCannot(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  const ComPtr<IKsControl> control = FirstControl(row, com);
  ASSERT_TRUE(control);
  auto header = req::BuildFirmwareVersion();
  std::uint8_t answer[req::kFirmwareDataLength] = {};
  const HRESULT hr =
      control->KsProperty(header.data(), static_cast<std::uint32_t>(header.size()), answer, sizeof answer, nullptr);
  if (row.firmware) {
    EXPECT_EQ(hr, S_OK);
  } else {
    EXPECT_NE(hr, S_OK);
  }
}

inline void StatesThePausesItNeeds(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  ComPtr<IBaseFilter> filter;
  ASSERT_TRUE(FirstControl(row, com, &filter));
  ComPtr<IChannelLimits> limits;
  const bool own = filter->QueryInterface(IID_IChannelLimits, limits.OutVoid()) == S_OK;
  ASSERT_EQ(own, row.ownLimits);
  if (!own) return;
  ChannelLimits stated;
  ASSERT_EQ(limits->GetChannelLimits(&stated), S_OK);
  EXPECT_EQ(stated.pauseMs, row.limits.pauseMs);
  EXPECT_EQ(stated.maxReadBytes, row.limits.maxReadBytes);
  EXPECT_EQ(stated.boardPageBytes, row.limits.boardPageBytes);
  EXPECT_EQ(stated.writeCycleAfterReturn, row.limits.writeCycleAfterReturn);
}

// A failed request is a failure, never a success with wrong bytes, and the
// next one works again.
inline void AFailedRequestFailsAlone(const Backend& row, const Opened& opened) {
  IComRuntime& com = *opened.com;
  if (!opened.failNextRequest) return;
  const ComPtr<IKsControl> control = FirstControl(row, com);
  ASSERT_TRUE(control);
  Bytes read(4, 0);
  ASSERT_EQ(I2cRead(*control.Get(), kProbeAddress, &read), S_OK);
  const Bytes first = read;
  opened.failNextRequest();
  EXPECT_NE(I2cRead(*control.Get(), kProbeAddress, &read), S_OK);
  read.assign(4, 0);
  EXPECT_EQ(I2cRead(*control.Get(), kProbeAddress, &read), S_OK);
  EXPECT_EQ(read, first);
}

inline const std::vector<Behaviour>& Behaviours() {
  static const std::vector<Behaviour> behaviours = {
      {"lists its boards in order with their names, device IDs and chip classes", &ListsItsBoards},
      {"says whether it is simulated", &SaysWhetherItIsSimulated},
      {"counts the board EEPROM", &CountsTheBoardEeprom},
      {"writes and reads the board EEPROM by each request kind it carries", &WritesAndReadsTheBoardEeprom},
      {"answers the firmware version or says it cannot", &AnswersTheFirmwareVersionOrSaysItCannot},
      {"states the pauses it needs", &StatesThePausesItNeeds},
      {"a failed request fails alone", &AFailedRequestFailsAlone},
  };
  return behaviours;
}

// Each behaviour on a fresh runtime of the row.
inline void Check(const Backend& row) {
  for (const Behaviour& behaviour : Behaviours()) {
    SCOPED_TRACE(row.name + ": " + behaviour.name);
    const Opened opened = row.open();
    ASSERT_TRUE(opened.com);
    behaviour.check(row, opened);
  }
}

}  // namespace contract
