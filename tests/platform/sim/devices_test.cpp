// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "simhelpers.h"

namespace {

// Exercises the simulated devices behind one board: the board EEPROM, the channel decoder's
// registers and the DSP EEPROM that the decoder switches in. Requests go through the I2C and board
// access helpers or straight to KsProperty, and the tests then compare the answer with the board's
// own state. A refused transfer must also leave the images as they were. The DSP EEPROM is silent
// until SwitchDsp has written the decoder's registers, so tests that use it call that first.
constexpr std::uint8_t kEeprom = 0xA0, kChdec = 0x10, kDsp = 0xA2;

// The members build on each other in declaration order: the board and the control come from the
// bench, and c refers to what control holds. Destruction runs backwards, so the control is
// released before its bench goes.
class Devices : public ::testing::Test {
 protected:
  std::unique_ptr<sim::Bench> bench = sim::Bench::Default();
  sim::Board& board = bench->GetBoard(1);  // 5208, 1 KiB
  ComPtr<IKsControl> control = ControlOf(*bench, 1);
  IKsControl& c = *control.Get();
  Bytes got;
};

// Sub-address bytes go high byte first, so {0x03, 0x10} is offset 0x310. A single byte reaches
// only the first 256 offsets, such as 0x7F.
TEST_F(Devices, BoardEepromOverI2CTakesOneOrTwoSubAddressBytes) {
  ASSERT_EQ(I2CWrite(c, kEeprom, {0x03, 0x10}, {0xAB, 0xCD}), S_OK);
  EXPECT_EQ(board.BoardEeprom()[0x310], 0xAB);
  EXPECT_EQ(board.BoardEeprom()[0x311], 0xCD);
  ASSERT_EQ(I2CRead(c, kEeprom, {0x03, 0x10}, &got, 2), S_OK);
  EXPECT_EQ(got, (Bytes{0xAB, 0xCD}));
  ASSERT_EQ(I2CWrite(c, kEeprom, {0x7F}, {0x5A}), S_OK);
  EXPECT_EQ(board.BoardEeprom()[0x7F], 0x5A);
  ASSERT_EQ(I2CRead(c, kEeprom, {0x18}, &got, 4), S_OK);
  EXPECT_EQ(got, (Bytes{0x00, 0x20, 0x01, 0x00}));  // the ID entry's kind word
}

// The board EEPROM has 1024 bytes, so two bytes from 0x3FF run one past the end and 0x400 is
// already outside. The decoder run of six from 0x3D would reach 0x42, one past its last register.
// A transfer that is only partly inside is refused whole.
TEST_F(Devices, I2CTransfersOutsideADeviceAreNotAnswered) {
  const Bytes before = board.BoardEeprom();
  struct Case {
    const char* name;
    std::uint8_t device;
    Bytes sub;
    bool write;
    std::uint32_t length;
  } cases[] = {
      {"EEPROM read past the end", kEeprom, {0x03, 0xFF}, false, 2},
      {"EEPROM write at the end", kEeprom, {0x04, 0x00}, true, 1},
      {"no device at 0xA4", 0xA4, {0x00}, false, 1},
      {"no device at 0x00", 0x00, {0x00}, true, 1},
      {"decoder register 0x42", kChdec, {0x42}, false, 1},
      {"decoder run past 0x41", kChdec, {0x3D}, false, 6},
      {"decoder 0x07 with two bytes", kChdec, {0x07}, true, 2},
      {"decoder with a 2-byte sub-address", kChdec, {0x00, 0x3C}, false, 6},
      {"DSP EEPROM not switched in", kDsp, {0x00, 0x00}, false, 64},
  };
  for (const auto& k : cases) {
    const HRESULT hr =
        k.write ? I2CWrite(c, k.device, k.sub, Bytes(k.length, 0x11)) : I2CRead(c, k.device, k.sub, &got, k.length);
    EXPECT_EQ(hr, E_DEVICE_NOT_RESPONDING) << k.name;
  }
  EXPECT_EQ(board.BoardEeprom(), before);
}

// The six chdecGpio values sit at registers 0x3C to 0x41. Writing two bytes at 0x3F replaces the
// fourth and fifth, so four bytes from 0x3E read 3, 0x44, 0x55, 6. Register 0x07 is kept apart, in
// chdecControl.
TEST_F(Devices, ChannelDecoderKeepsItsRegisters) {
  board.Config().chdecGpio = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(I2CRead(c, kChdec, {0x3C}, &got, 6), S_OK);
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(I2CWrite(c, kChdec, {0x3F}, {0x44, 0x55}), S_OK);
  ASSERT_EQ(I2CRead(c, kChdec, {0x3E}, &got, 4), S_OK);
  EXPECT_EQ(got, (Bytes{3, 0x44, 0x55, 6}));
  ASSERT_EQ(I2CWrite(c, kChdec, {0x07}, {0x02}), S_OK);
  EXPECT_EQ(board.Config().chdecControl, 0x02);
}

TEST_F(Devices, DspEepromAnswersOnlyWhileSwitchedIn) {
  SwitchDsp(c, 0xFF);
  ASSERT_EQ(I2CRead(c, kDsp, {0x00, 0x00}, &got, 64), S_OK);
  EXPECT_EQ(Bytes(got.begin() + 5, got.begin() + 7), (Bytes{0x41, 0x80}));
  // 0x7FC0 plus 64 bytes ends exactly at 0x7FFF, the last byte of the 32 KiB image, so this fills
  // the last page without leaving it.
  ASSERT_EQ(I2CWrite(c, kDsp, {0x7F, 0xC0}, Bytes(64, 0x3C)), S_OK);
  EXPECT_EQ(board.DspEeprom()[0x7FC0], 0x3C);
  EXPECT_EQ(board.DspEeprom()[0x7FFF], 0x3C);
  // Switched back: silent again.
  ASSERT_EQ(I2CWrite(c, kChdec, {0x07}, {0x00}), S_OK);
  EXPECT_EQ(I2CRead(c, kDsp, {0x00, 0x00}, &got, 64), E_DEVICE_NOT_RESPONDING);
}

// Writes must stay within a 64-byte page: 64 bytes from 0x01 and two bytes from 0x3F both cross
// 0x40. 0x8000 is the first offset outside, and 64 bytes read from 0x7FC1 would end one past the
// image. The DSP EEPROM also wants both sub-address bytes, so {0x00} alone gets no answer.
TEST_F(Devices, DspEepromRefusesPageCrossingAndOutOfRangeTransfers) {
  SwitchDsp(c, 0xFF);
  const Bytes before = board.DspEeprom();
  EXPECT_EQ(I2CWrite(c, kDsp, {0x00, 0x01}, Bytes(64, 0)), E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(I2CWrite(c, kDsp, {0x00, 0x3F}, Bytes(2, 0)), E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(I2CWrite(c, kDsp, {0x80, 0x00}, Bytes(1, 0)), E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(I2CRead(c, kDsp, {0x7F, 0xC1}, &got, 64), E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(I2CRead(c, kDsp, {0x00}, &got, 64), E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(board.DspEeprom(), before);
  // A read may run across pages, as a sequential read does.
  EXPECT_EQ(I2CRead(c, kDsp, {0x00, 0x20}, &got, 64), S_OK);
  EXPECT_EQ(I2CWrite(c, kDsp, {0x00, 0x3F}, {0x77}), S_OK);
}

// With dspNeedsMode0 set, the value written to decoder register 0x40 decides: 0xFF leaves the DSP
// EEPROM silent, 0x00 lets it answer.
TEST_F(Devices, ModeZeroBoardAnswersOnlyAfterTheModeZeroPreparation) {
  board.GetFaults().dspNeedsMode0 = true;
  SwitchDsp(c, 0xFF);
  EXPECT_EQ(I2CRead(c, kDsp, {0x00, 0x00}, &got, 64), E_DEVICE_NOT_RESPONDING);
  SwitchDsp(c, 0x00);
  EXPECT_EQ(I2CRead(c, kDsp, {0x00, 0x00}, &got, 64), S_OK);
}

TEST_F(Devices, BoardAccessTakesTwoOrFourAddressBytesAndUpTo241Bytes) {
  ASSERT_EQ(BoardWrite(c, 0x0102, 2, {9, 8, 7}), S_OK);
  ASSERT_EQ(BoardRead(c, 0x0102, 4, &got, 3), S_OK);
  EXPECT_EQ(got, (Bytes{9, 8, 7}));
  // Two address bytes carry only the low 16 bits.
  ASSERT_EQ(BoardRead(c, 0x10102, 2, &got, 1), S_OK);
  EXPECT_EQ(got, Bytes{9});
  // 1024 - 241 = 783, so the longest transfer allowed ends on the last byte. A length of 0 is
  // accepted as well.
  EXPECT_EQ(BoardRead(c, 1024 - 241, 4, &got, 241), S_OK);
  EXPECT_EQ(BoardRead(c, 0, 4, &got, 0), S_OK);

  const Bytes before = board.BoardEeprom();
  EXPECT_TRUE(FAILED(BoardRead(c, 0, 4, &got, 242)));
  EXPECT_TRUE(FAILED(BoardWrite(c, 0, 4, Bytes(242, 1))));
  EXPECT_TRUE(FAILED(BoardRead(c, 1023, 2, &got, 2)));
  // With four address bytes 0x10000 keeps its high part and lies outside the EEPROM; two bytes
  // would have turned it into address 0.
  EXPECT_TRUE(FAILED(BoardWrite(c, 0x10000, 4, {1})));
  EXPECT_EQ(board.BoardEeprom(), before);
}

TEST_F(Devices, DeviceCountIsWhatTheBoardSays) {
  for (std::uint8_t count : {0, 1, 3}) {
    board.Config().deviceCount = count;
    std::uint8_t answer = 0xFF;
    ASSERT_EQ(req::SendDeviceEnum(c, &answer, 0xFE), S_OK);
    EXPECT_EQ(answer, count);
  }
}

// The version 0x00050002 comes back little-endian in the first four bytes. The 0xEE fill shows
// that the other four are really set to zero and not just left alone.
TEST_F(Devices, FirmwareVersionOnlyWhereThereIsFirmware) {
  auto header = req::BuildFirmwareVersion();
  std::array<std::uint8_t, 8> answer;
  answer.fill(0xEE);
  ComPtr<IKsControl> first = ControlOf(*bench, 0);
  ASSERT_EQ(first->KsProperty(header.data(), 24, answer.data(), 8, nullptr), S_OK);
  EXPECT_EQ(answer, (std::array<std::uint8_t, 8>{0x02, 0x00, 0x05, 0x00, 0, 0, 0, 0}));
  EXPECT_TRUE(FAILED(c.KsProperty(header.data(), 24, answer.data(), 8, nullptr)));
}

// The fault covers both ways to the board EEPROM, board access and I2C: each reports S_OK while
// the image stays the same.
TEST_F(Devices, LyingBoardAnswersWritesButKeepsItsEeprom) {
  board.GetFaults().lieAboutWrites = true;
  const Bytes before = board.BoardEeprom();
  EXPECT_EQ(BoardWrite(c, 0, 2, {1, 2}), S_OK);
  EXPECT_EQ(I2CWrite(c, kEeprom, {0x00, 0x00}, {1}), S_OK);
  EXPECT_EQ(board.BoardEeprom(), before);
  // The DSP EEPROM is not the board EEPROM.
  SwitchDsp(c, 0xFF);
  EXPECT_EQ(I2CWrite(c, kDsp, {0x00, 0x00}, {0x12}), S_OK);
  EXPECT_EQ(board.DspEeprom()[0], 0x12);
}

TEST_F(Devices, MalformedRequestIsRefusedAndTouchesNothing) {
  // The address length says 2 but its handle is 0, while the data block below is well formed, so
  // the refusal can only come from the address.
  auto p = req::BuildBoardWrite(0, 2);  // no address buffer
  std::uint8_t data[4] = {1, 2, 3, 4};
  bufferhandle::Scoped h(data, 4);
  auto w = req::BuildWriteBlock(h.handle(), 4);
  const Bytes before = board.BoardEeprom();
  EXPECT_EQ(c.KsProperty(p.data(), 48, w.data(), 8, nullptr), E_INVALIDARG);
  EXPECT_EQ(board.BoardEeprom(), before);
}

}  // namespace
