// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/boardfacts.h"
#include "driver/devicepath.h"
#include "driver/devicerecord.h"
#include "driver/discovery.h"
#include "driver/requests.h"
#include "platform/bytes.h"
#include "platform/channellimits.h"
#include "platform/devenum.h"
#include "platform/eepromsize.h"
#include "platform/kscontrol.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/monikers.h"

// What every backend promises the program, as one table of behaviours. A
// backend's tests describe it in one row (how to open it with its boards,
// what it carries, how it paces and how it fails) and run the table on it.
namespace contract {

using Bytes = std::vector<std::uint8_t>;

struct Board {
  std::string friendlyName;
  std::string devicePath;
  std::string deviceId;  // as its device path gives it
  int chipClass;
  // Bytes 4..19 of entry 1 of its driver's info list; none where the
  // backend offers no list.
  std::optional<std::array<std::uint32_t, 4>> driverInfo;
};

// What the program takes of an info entry: bytes 4..19, as four
// little-endian words.
inline std::array<std::uint32_t, 4> DriverInfo(const DeviceInfoEntry& entry) {
  std::array<std::uint32_t, 4> info{};
  for (std::size_t i = 0; i < info.size(); ++i) info[i] = bytes::GetU32le(entry.bytes + 4 + 4 * i);
  return info;
}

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

// The control of a board's filter, the filter told the EEPROM's size as an
// operation tells it.
inline ComPtr<IKsControl> ControlOf(const Backend& row, IBaseFilter& filter) {
  ComPtr<IBoardEepromSize> size;
  if (filter.QueryInterface(IID_IBoardEepromSize, size.OutVoid()) == S_OK)
    size->SetBoardEepromSize(row.boardEepromSize);
  ComPtr<IKsControl> control;
  filter.QueryInterface(IID_IKsControl, control.OutVoid());
  return control;
}

// The first board's filter as the dialog binds it, told its size.
inline ComPtr<IKsControl> FirstControl(const Backend& row, IComRuntime& com, ComPtr<IBaseFilter>* filterOut = nullptr) {
  std::vector<std::unique_ptr<DeviceRecord>> devices;
  FakeFeedback feedback;
  if (FindFilterByName(com, row.category, devices, feedback) != S_OK || devices.empty()) return {};
  if (filterOut) *filterOut = devices[0]->pFilter;
  return ControlOf(row, *devices[0]->pFilter.Get());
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
  // Why a row does not carry it; null: every row does.
  const char* (*notCarried)(const Opened& opened) = nullptr;
};

inline const char* WithoutAFaultSwitch(const Opened& opened) {
  return opened.failNextRequest ? nullptr : "its fakes cannot fail a request";
}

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
    EXPECT_EQ(devices[i]->driverInfo, row.boards[i].driverInfo.value_or(std::array<std::uint32_t, 4>{}));
  }
  EXPECT_TRUE(feedback.messages.empty());
}

inline void ListsNoneInAnotherCategory(const Backend& row, const Opened& opened) {
  ComPtr<ICreateDevEnum> devEnum;
  ASSERT_EQ(opened.com->CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()), S_OK);
  IEnumMoniker* enumerator = reinterpret_cast<IEnumMoniker*>(0x1);
  EXPECT_EQ(devEnum->CreateClassEnumerator(row.otherCategory, &enumerator, 0), S_FALSE);
  EXPECT_EQ(enumerator, nullptr);
}

inline void CreatesOnlyTheDeviceEnumerator(const Backend&, const Opened& opened) {
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_TRUE(FAILED(opened.com->CoCreateInstance(KSCATEGORY_VIDEO, IID_ICreateDevEnum, &object)));
  EXPECT_EQ(object, nullptr);
}

// Asking for more than is left gives what is left and S_FALSE; Reset
// starts over.
inline void WalksItsListAndStartsOver(const Backend& row, const Opened& opened) {
  ComPtr<ICreateDevEnum> devEnum;
  ASSERT_EQ(opened.com->CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()), S_OK);
  ComPtr<IEnumMoniker> enumerator;
  ASSERT_EQ(devEnum->CreateClassEnumerator(row.category, enumerator.Out(), 0), S_OK);
  std::vector<IMoniker*> batch(row.boards.size() + 1, nullptr);
  std::uint32_t fetched = 99;
  EXPECT_EQ(enumerator->Next(static_cast<std::uint32_t>(batch.size()), batch.data(), &fetched), S_FALSE);
  ASSERT_EQ(fetched, row.boards.size());
  for (std::uint32_t i = 0; i < fetched; ++i) batch[i]->Release();
  ComPtr<IMoniker> one;
  EXPECT_EQ(enumerator->Next(1, one.Out(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  ASSERT_EQ(enumerator->Reset(), S_OK);
  ASSERT_EQ(enumerator->Next(1, one.Out(), nullptr), S_OK);
  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(one->BindToStorage(IID_IPropertyBag, bag.OutVoid()), S_OK);
  std::u16string name;
  EXPECT_EQ(bag->Read(u"FriendlyName", &name), S_OK);
  EXPECT_EQ(NarrowText(name), row.boards.front().friendlyName);
}

inline void NamesEachBoardAndItsPathAndNothingElse(const Backend& row, const Opened& opened) {
  const std::vector<ComPtr<IMoniker>> monikers = Monikers(*opened.com, row.category);
  ASSERT_EQ(monikers.size(), row.boards.size());
  for (std::size_t i = 0; i < monikers.size(); ++i) {
    SCOPED_TRACE(i);
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(monikers[i]->BindToStorage(IID_IPropertyBag, bag.OutVoid()), S_OK);
    std::u16string name, path, other;
    EXPECT_EQ(bag->Read(u"FriendlyName", &name), S_OK);
    EXPECT_EQ(NarrowText(name), row.boards[i].friendlyName);
    EXPECT_EQ(bag->Read(u"DevicePath", &path), S_OK);
    EXPECT_EQ(NarrowText(path), row.boards[i].devicePath);
    EXPECT_TRUE(FAILED(bag->Read(u"Description", &other)));
  }
}

// Each binding is a filter of its own, and both reach the board.
inline void BindsAFilterOfItsOwnEachTime(const Backend& row, const Opened& opened) {
  const std::vector<ComPtr<IMoniker>> monikers = Monikers(*opened.com, row.category);
  ASSERT_FALSE(monikers.empty());
  ComPtr<IBaseFilter> first, second;
  ASSERT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, first.OutVoid()), S_OK);
  ASSERT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, second.OutVoid()), S_OK);
  EXPECT_NE(first.Get(), second.Get());
  for (IBaseFilter* filter : {first.Get(), second.Get()}) {
    const ComPtr<IKsControl> control = ControlOf(row, *filter);
    ASSERT_TRUE(control);
    std::uint8_t count = 0;
    EXPECT_EQ(req::SendDeviceEnum(*control.Get(), &count, 0xFE), S_OK);
  }
  ComPtr<IUnknown> info;
  EXPECT_EQ(first->QueryInterface(IID_IDeviceInfoList, info.OutVoid()) == S_OK,
            row.boards.front().driverInfo.has_value());
  EXPECT_EQ(bool(info), row.boards.front().driverInfo.has_value());
  ComPtr<IUnknown> none;
  EXPECT_EQ(first->QueryInterface(IID_IPropertyBag, none.OutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

// A control outlives its filter, and the last reference of each object
// frees it.
inline void FreesEachObjectWithItsLastReference(const Backend& row, const Opened& opened) {
  const std::vector<ComPtr<IMoniker>> monikers = Monikers(*opened.com, row.category);
  ASSERT_FALSE(monikers.empty());
  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(monikers[0]->BindToStorage(IID_IPropertyBag, bag.OutVoid()), S_OK);
  EXPECT_EQ(bag.Detach()->Release(), 0u);
  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, filter.OutVoid()), S_OK);
  EXPECT_EQ(filter.Detach()->Release(), 0u);
  ASSERT_EQ(monikers[0]->BindToObject(IID_IBaseFilter, filter.OutVoid()), S_OK);
  ComPtr<IKsControl> control = ControlOf(row, *filter.Get());
  ASSERT_TRUE(control);
  filter.Reset();
  std::uint8_t count = 0;
  EXPECT_EQ(req::SendDeviceEnum(*control.Get(), &count, 0xFE), S_OK);
  EXPECT_EQ(control.Detach()->Release(), 0u);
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
      {"lists its boards in order with their names, device IDs, chip classes and driver info", &ListsItsBoards},
      {"lists none in another category, with no enumerator", &ListsNoneInAnotherCategory},
      {"creates the device enumerator and no other object", &CreatesOnlyTheDeviceEnumerator},
      {"walks its list to the end and starts over", &WalksItsListAndStartsOver},
      {"names each board and its path, and nothing else", &NamesEachBoardAndItsPathAndNothingElse},
      {"binds a filter of its own each time, with its control", &BindsAFilterOfItsOwnEachTime},
      {"frees each object with its last reference", &FreesEachObjectWithItsLastReference},
      {"says whether it is simulated", &SaysWhetherItIsSimulated},
      {"counts the board EEPROM", &CountsTheBoardEeprom},
      {"writes and reads the board EEPROM by each request kind it carries", &WritesAndReadsTheBoardEeprom},
      {"answers the firmware version or says it cannot", &AnswersTheFirmwareVersionOrSaysItCannot},
      {"states the pauses it needs", &StatesThePausesItNeeds},
      {"a failed request fails alone", &AFailedRequestFailsAlone, &WithoutAFaultSwitch},
  };
  return behaviours;
}

// Each behaviour on a fresh runtime of the row; says how many it ran and
// which the row does not carry, so that a log shows what a run covered.
inline void Check(const Backend& row) {
  std::size_t ran = 0;
  std::string left;
  for (const Behaviour& behaviour : Behaviours()) {
    SCOPED_TRACE(row.name + ": " + behaviour.name);
    const Opened opened = row.open();
    ASSERT_TRUE(opened.com);
    if (const char* why = behaviour.notCarried ? behaviour.notCarried(opened) : nullptr) {
      left += std::string("; not carried: ") + behaviour.name + " (" + why + ")";
      continue;
    }
    behaviour.check(row, opened);
    ++ran;
  }
  std::cout << "[ contract ] " << row.name << ": " << ran << " of " << Behaviours().size() << " behaviours" << left
            << std::endl;
}

}  // namespace contract
