// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "simhelpers.h"

namespace {

using sim::RequestKind;

// Tests the ways a bench can be told to fail requests, and the log it keeps of them. Failures are
// set by request number for the whole bench, or by number or kind on one board. FiveReads shows
// where a failure lands, since its results come back in the order sent. The log tests send
// requests and pauses through the same bench and compare entries, request count and virtual time.
std::vector<HRESULT> FiveReads(IKsControl& c) {
  std::vector<HRESULT> results;
  Bytes got;
  for (int i = 0; i < 5; ++i) results.push_back(BoardRead(c, 0, 2, &got, 1));
  return results;
}

// The number counts requests to any board from the moment it is set: with 3, the read on a and the
// first on b pass and the second on b fails. The failure is then used up, so the five reads that
// follow succeed.
TEST(Faults, RequestNumberFailsThatRequestOnlyAcrossBoards) {
  auto bench = sim::Bench::Default();
  ComPtr<IKsControl> a = ControlOf(*bench, 0), b = ControlOf(*bench, 2);
  Bytes got;
  ASSERT_EQ(BoardRead(*a.Get(), 0, 2, &got, 1), S_OK);  // counting starts from the call below
  bench->FailRequestNumber(3);
  EXPECT_EQ(BoardRead(*a.Get(), 0, 2, &got, 1), S_OK);
  EXPECT_EQ(BoardRead(*b.Get(), 0, 2, &got, 1), S_OK);
  EXPECT_EQ(BoardRead(*b.Get(), 0, 2, &got, 1), E_FAIL);
  EXPECT_EQ(FiveReads(*a.Get()), std::vector<HRESULT>(5, S_OK));
  bench->FailRequestNumber(2);
  // 0 takes back the failure just set; otherwise the second of the reads below would fail.
  bench->FailRequestNumber(0);
  EXPECT_EQ(FiveReads(*a.Get()), std::vector<HRESULT>(5, S_OK));
}

// The board's own count starts at 1, so failRequest = 2 hits the second read. S_FALSE is a success
// code in COM, so only a comparison with S_OK notices it.
TEST(Faults, BoardRequestNumberAndFailureCode) {
  auto bench = sim::Bench::Default();
  sim::Faults& faults = bench->GetBoard(0).GetFaults();
  faults.failRequest = 2;
  faults.failureCode = S_FALSE;
  ComPtr<IKsControl> c = ControlOf(*bench, 0);
  EXPECT_EQ(FiveReads(*c.Get()), (std::vector<HRESULT>{S_OK, S_FALSE, S_OK, S_OK, S_OK}));
}

// A failed request has no effect: count keeps its 0xFF and the image its bytes. Reads are not in
// failKinds, so the signature at offset 1 can still be read.
TEST(Faults, FailedKindLeavesOtherKindsAndBuffersAlone) {
  auto bench = sim::Bench::Default();
  sim::Board& board = bench->GetBoard(0);
  board.GetFaults().failKinds = {RequestKind::BoardWrite, RequestKind::DeviceEnum};
  ComPtr<IKsControl> c = ControlOf(*bench, 0);
  std::uint8_t count = 0xFF;
  EXPECT_EQ(req::SendDeviceEnum(*c.Get(), &count, 0xFE), E_FAIL);
  EXPECT_EQ(count, 0xFF);
  const Bytes before = board.BoardEeprom();
  EXPECT_EQ(BoardWrite(*c.Get(), 0, 2, {0x11}), E_FAIL);
  EXPECT_EQ(board.BoardEeprom(), before);
  Bytes got;
  EXPECT_EQ(BoardRead(*c.Get(), 1, 2, &got, 3), S_OK);
  EXPECT_EQ(got, (Bytes{0x4D, 0x4D, 0x48}));
}

TEST(Log, RecordsRequestsAndPausesInOrder) {
  auto bench = sim::Bench::Default();
  ComPtr<IKsControl> c = ControlOf(*bench, 0);
  std::uint8_t count = 0;
  ASSERT_EQ(req::SendDeviceEnum(*c.Get(), &count, 0xFE), S_OK);
  bench->Pause().Sleep(10);
  ASSERT_EQ(BoardWrite(*c.Get(), 0x00123456, 4, {7, 8}), S_OK);
  bench->Pause().Sleep(10);
  Bytes got;
  // Six registers from 0x3D run past the decoder's last one, so this request fails, but it is
  // still logged with its result.
  EXPECT_EQ(I2CRead(*c.Get(), 0x10, {0x3D}, &got, 6), E_DEVICE_NOT_RESPONDING);
  auto header = req::BuildFirmwareVersion();
  std::uint8_t shortData[4] = {};
  EXPECT_EQ(c->KsProperty(header.data(), 24, shortData, 4, nullptr), E_INVALIDARG);

  const auto entries = bench->GetLog().Entries();
  ASSERT_EQ(entries.size(), 6u);
  using T = sim::LogEntry::Type;
  EXPECT_EQ(entries[0].kind, RequestKind::DeviceEnum);
  EXPECT_EQ(entries[0].enumDataByte, 0xFE);
  EXPECT_EQ(entries[0].board, 0);
  EXPECT_EQ(entries[1].type, T::Pause);
  EXPECT_EQ(entries[1].pauseMs, 10u);
  EXPECT_EQ(entries[2].kind, RequestKind::BoardWrite);
  // The address is logged as sent, low byte first, and also put together as a number.
  EXPECT_EQ(entries[2].address, (Bytes{0x56, 0x34, 0x12, 0x00}));
  EXPECT_EQ(entries[2].addressValue, 0x123456u);
  EXPECT_EQ(entries[2].length, 2u);
  EXPECT_EQ(entries[2].written, (Bytes{7, 8}));
  EXPECT_EQ(entries[3].type, T::Pause);
  EXPECT_EQ(entries[4].kind, RequestKind::I2CRead);
  EXPECT_EQ(entries[4].deviceAddress, 0x10);
  EXPECT_EQ(entries[4].addressValue, 0x3Du);
  EXPECT_EQ(entries[4].length, 6u);
  EXPECT_EQ(entries[4].result, E_DEVICE_NOT_RESPONDING);
  EXPECT_EQ(entries[5].kind, RequestKind::Malformed);
  EXPECT_EQ(entries[5].result, E_INVALIDARG);
  // The six entries less the two pauses; the malformed request counts as a request too.
  EXPECT_EQ(bench->GetLog().Requests().size(), 4u);
  EXPECT_EQ(bench->VirtualMilliseconds(), 20u);
}

// Turning recording off stops only the entries: the request count and the virtual clock still
// move. Clear sets the count back to 0.
TEST(Log, CountGoesOnWhileRecordingIsOff) {
  auto bench = sim::Bench::Default();
  ComPtr<IKsControl> c = ControlOf(*bench, 1);
  bench->GetLog().SetRecording(false);
  EXPECT_EQ(FiveReads(*c.Get()), std::vector<HRESULT>(5, S_OK));
  bench->Pause().Sleep(3);
  EXPECT_TRUE(bench->GetLog().Entries().empty());
  EXPECT_EQ(bench->GetLog().RequestCount(), 5u);
  EXPECT_EQ(bench->VirtualMilliseconds(), 3u);
  bench->GetLog().Clear();
  EXPECT_EQ(bench->GetLog().RequestCount(), 0u);
}

}  // namespace
