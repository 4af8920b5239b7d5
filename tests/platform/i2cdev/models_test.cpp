// SPDX-License-Identifier: MIT
// Board-EEPROM requests against models of the chips: what each chip holds
// afterwards, and how a write was cut into the chip's pages.
#include <gtest/gtest.h>

#include <vector>

#include "driver/requests.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Writes = std::vector<EepromModel::PageWrite>;

Bytes Ramp(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + 1);
  return b;
}

class ModelRig : public I2cDevBoard {
 public:
  explicit ModelRig(const EepromModel::Chip& chip)
      : eeprom(std::make_shared<EepromModel>(chip, 0x50, *clock)), filter(Filter(chip.size)) {
    wires->devices = {eeprom};
  }

  HRESULT Write(std::uint32_t address, const Bytes& data) {
    ComPtr<IKsControl> control;
    EXPECT_EQ(filter->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
    const auto bytes = req::BoardAddressBytes(address);
    return req::SendBoardWrite(*control.Get(), bytes.data(), 4, data.data(), static_cast<std::uint32_t>(data.size()));
  }

  std::shared_ptr<EepromModel> eeprom;
  ComPtr<IBaseFilter> filter;
};

TEST(Models, AChipWrapsAWriteInsideItsPage) {
  VirtualClock clock;
  EepromModel chip(EepromModel::k24C02, 0x50, clock);
  std::uint8_t bytes[] = {0x06, 0xA1, 0xA2, 0xA3, 0xA4};
  chip.Start();
  chip.Written(0x50, bytes, sizeof bytes);
  chip.Stop();
  EXPECT_EQ(chip.memory[6], 0xA1);
  EXPECT_EQ(chip.memory[7], 0xA2);
  EXPECT_EQ(chip.memory[0], 0xA3) << "the page's address bits wrap";
  EXPECT_EQ(chip.memory[1], 0xA4);
  EXPECT_EQ(chip.memory[8], 0xFF);
  EXPECT_FALSE(chip.Acknowledges(0x50)) << "busy storing the page";
}

TEST(Models, AWriteAcrossPagesIsCutAtEachPageAndEveryByteLandsWhereItIsNamed) {
  struct Case {
    EepromModel::Chip chip;
    std::uint32_t address;
    std::size_t length;
    Writes writes;
  };
  Writes c02{{5, 3}};
  for (std::uint32_t page = 8; page < 240; page += 8) c02.push_back({page, 8});
  c02.push_back({240, 6});
  const Case cases[] = {
      {EepromModel::k24C02, 5, 241, c02},
      {EepromModel::k24C16, 0xF8, 40, {{0xF8, 8}, {0x100, 16}, {0x110, 16}}},
      {EepromModel::k24C32, 0xFF0, 16, {{0xFF0, 16}}},
      {EepromModel::k24C256, 60, 241, {{60, 4}, {64, 64}, {128, 64}, {192, 64}, {256, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip.name);
    ModelRig rig(c.chip);
    const Bytes data = Ramp(c.length);
    ASSERT_EQ(rig.Write(c.address, data), S_OK) << rig.errors.str();
    EXPECT_EQ(rig.eeprom->pageWrites, c.writes);
    Bytes expected(c.chip.size, 0xFF);
    std::copy(data.begin(), data.end(), expected.begin() + c.address);
    EXPECT_EQ(rig.eeprom->memory, expected);
    // Each page was sent only once the chip had stored the one before.
    EXPECT_GE(rig.clock->NowUs(), c.writes.size() * rig.eeprom->writeCycleUs);
  }
}

TEST(Models, TheChipIsPolledEveryHalfMillisecondUntilItHasStoredThePage) {
  ModelRig rig(EepromModel::k24C32);
  ASSERT_EQ(rig.Write(0x100, {0xA5}), S_OK);
  // The write (4 bytes on the wires) ends at 360 us; the chip answers again
  // 5 ms later. Polls start every 500 us from there, each 90 us to its
  // address byte: the eleventh, at 5,360 us, is the first answered.
  ASSERT_EQ(rig.wires->transfers.size(), 1u + 11u);
  EXPECT_EQ(rig.clock->NowUs(), 360u + 10 * 500u + 180u);
  EXPECT_EQ(rig.eeprom->memory[0x100], 0xA5);
}

}  // namespace
