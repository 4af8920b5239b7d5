// SPDX-License-Identifier: MIT
#include "tests/platform/win/standin/board.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/devenum.h"
#include "platform/proto/pointerfields.h"
#include "platform/sim/bench.h"

namespace standin {
namespace {

struct Model {
  // Members are built in the order they are declared, so bench must stay above board, whose
  // initialiser uses it.
  Model() : board(bench.AddBoard(sim::Bench::DefaultBoards().front())) { bench.GetLog().SetRecording(false); }
  std::mutex lock;  // the program's worker and window threads both send
  sim::Bench bench;
  sim::Board& board;
};

Model& TheBoard() {
  static Model model;
  return model;
}

}  // namespace

std::u16string FriendlyName() { return WidenText(TheBoard().board.Config().friendlyName); }
std::u16string DevicePath() { return WidenText(TheBoard().board.Config().devicePath); }

std::int32_t Property(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                      std::uint32_t* bytesReturned) {
  Model& model = TheBoard();
  std::lock_guard<std::mutex> guard(model.lock);
  // The models resolve buffer handles; a real driver gets addresses.
  proto::CPointerFields fields;
  HRESULT result = fields.ToHandles(property, propertyLength, data, dataLength);
  if (result == S_OK) result = model.board.Handle(property, propertyLength, data, dataLength);
  // Success reports the full dataLength, a failure 0.
  if (bytesReturned) *bytesReturned = result == S_OK ? dataLength : 0;
  return result;
}

void FailNextRequest() {
  Model& model = TheBoard();
  std::lock_guard<std::mutex> guard(model.lock);
  model.bench.FailRequestNumber(1);
}

std::int32_t Entries(std::uint32_t* count, std::uint32_t capacity, void* entries) {
  const auto& own = TheBoard().board.Config().infoEntries;
  // A short capacity cuts the list, and *count tells the entries copied, not those there are.
  const std::uint32_t n = std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>(own.size()));
  std::memcpy(entries, own.data(), n * sizeof(DeviceInfoEntry));
  *count = n;
  return S_OK;
}

}  // namespace standin
