// SPDX-License-Identifier: MIT
#include "platform/sim/devices.h"

namespace sim {
namespace {

// Answers the requests to one board, one at a time under its lock. Handle decodes a request,
// applies the faults of bench and board, and passes what is left through Carry to the I2C or the
// board-access model. The outcome is logged, refusals included.
bool IsI2C(proto::Kind kind) { return kind == proto::Kind::I2CRead || kind == proto::Kind::I2CWrite; }

}  // namespace

Board::Board(Bench& bench, int index, BoardConfig config)
    : m_bench(bench), m_index(index), m_config(std::move(config)) {}

HRESULT Board::Handle(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength) {
  std::lock_guard<std::mutex> guard(m_lock);
  proto::Request request;
  const HRESULT decoded = proto::Decode(property, propertyLength, data, dataLength, &request);
  // Every call counts for the request faults, a refused one included.
  const bool benchFault = m_bench.NextRequestFails();
  // Kept apart from benchFault: joined by ||, a bench fault would skip the increment and shift the
  // board's count.
  const bool boardFault = ++m_requests == m_config.faults.failRequest;
  HRESULT result = decoded;
  if (SUCCEEDED(decoded)) {
    const bool fails = benchFault || boardFault || m_config.faults.failKinds.count(request.kind) != 0;
    result = fails ? m_config.faults.failureCode : Carry(request);
  }
  m_bench.GetLog().AddRequest(m_index, request, result);
  return result;
}

HRESULT Board::Carry(const proto::Request& request) {
  return IsI2C(request.kind) ? I2CTransfer(m_config, request, m_files) : BoardAccess(m_config, request, m_files);
}

void Board::ControlRefChanged(int delta) {
  m_bench.ControlRefChanged(delta);
  m_liveControlRefs += delta;
}

}  // namespace sim
