#include "platform/sim/devices.h"

namespace sim {
namespace {

LogEntry EntryOf(int board, const proto::Request& request) {
  LogEntry e;
  e.board = board;
  e.kind = request.kind;
  e.deviceAddress = request.deviceAddress;
  e.address = request.address;
  e.addressValue = AddressValue(request);
  e.enumDataByte = request.enumDataByte;
  if (request.writeBuffer) {
    e.length = request.writeLength;
    e.written.assign(request.writeBuffer, request.writeBuffer + request.writeLength);
  } else {
    e.length = request.readLength;
  }
  return e;
}

bool IsI2C(proto::Kind kind) { return kind == proto::Kind::I2CRead || kind == proto::Kind::I2CWrite; }

}  // namespace

Board::Board(Bench& bench, int index, BoardConfig config)
    : m_bench(bench), m_index(index), m_config(std::move(config)) {}

HRESULT Board::Handle(void* property, std::uint32_t propertyLength, void* data,
                      std::uint32_t dataLength) {
  std::lock_guard<std::mutex> guard(m_lock);
  proto::Request request;
  const HRESULT decoded = proto::Decode(property, propertyLength, data, dataLength, &request);
  // Every call counts for the request faults, a refused one included.
  const bool benchFault = m_bench.NextRequestFails();
  const bool boardFault = ++m_requests == m_config.faults.failRequest;
  LogEntry entry = EntryOf(m_index, request);
  if (FAILED(decoded)) {
    entry.result = decoded;
  } else if (benchFault || boardFault || m_config.faults.failKinds.count(request.kind)) {
    entry.result = m_config.faults.failureCode;
  } else {
    entry.result = Carry(request);
  }
  const HRESULT result = entry.result;
  m_bench.GetLog().Add(std::move(entry));
  return result;
}

HRESULT Board::Carry(const proto::Request& request) {
  const Keep keep = [this](Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) {
    return m_bench.KeepWrite(*this, eeprom, address, bytes, count);
  };
  return IsI2C(request.kind) ? I2CTransfer(m_config, request, keep) : BoardAccess(m_config, request, keep);
}

void Board::ControlRefChanged(int delta) {
  m_bench.ControlRefChanged(delta);
  m_liveControlRefs += delta;
}

}  // namespace sim
