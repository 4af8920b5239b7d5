// SPDX-License-Identifier: MIT
#include "board/erase.h"

#include <array>
#include <cstdio>
#include <string>

#include "board/boardsize.h"
#include "board/boardtarget.h"
#include "board/writeeeprom.h"
#include "driver/boardfacts.h"
#include "driver/feedback.h"
#include "driver/stoptext.h"

namespace {
constexpr std::uint32_t kEraseStart = 65535;

// The erase starts at 0xFFFF and goes upward: a path whose addresses end
// there would wrap its second byte onto address 0.
bool RefuseUnreachableErase(const BoardTarget& board) {
  const BoardPath& path = board.path;
  const std::uint64_t capacity = std::uint64_t{1} << (8 * path.addressLength);
  if (kEraseStart + kWideChunk <= capacity) return false;
  char text[160];
  std::snprintf(text, sizeof text,
                "Erasing EEPROM failed! The erase writes from address 65535 upward, and this board's "
                "addresses end at 0x%llX!",
                static_cast<unsigned long long>(capacity - 1));
  board.link.feedback.SetStatusText("Erasing EEPROM failed!");
  board.link.feedback.ShowWarning(text);
  return true;
}

// The sink of one chunk's write: its progress counts on from what the
// chunks before erased, everything else goes through as it is.
class ChunkFeedback : public IFeedback {
 public:
  explicit ChunkFeedback(IFeedback& erase) : m_erase(erase) {}
  void StartChunk(int erased) { m_nErased = erased; }

  Reply ShowMessage(const Message& message) override { return m_erase.ShowMessage(message); }
  void SetStatusText(const std::string& text) override { m_erase.SetStatusText(text); }
  void SetProgressRange(int lower, int upper) override { m_erase.SetProgressRange(lower, upper); }
  void SetProgressPos(int position) override { m_erase.SetProgressPos(m_nErased + position); }
  void EnableTransferButtons(bool enable) override { m_erase.EnableTransferButtons(enable); }

 private:
  IFeedback& m_erase;
  int m_nErased = 0;
};

}  // namespace

bool EraseBoardEEPROM(const BoardTarget& board) {
  if (RefuseBoardSize(board) || RefuseUnreachableErase(board)) return false;
  IFeedback& feedback = board.link.feedback;
  std::array<std::uint8_t, kWideChunk> fill;
  fill.fill(0xFF);
  const int size = board.size;
  feedback.SetProgressRange(0, size);
  feedback.SetProgressPos(0);
  feedback.EnableTransferButtons(false);

  char text[64];
  std::snprintf(text, sizeof text, "Finished erasing EEPROM (Size %d)!", size);
  std::string message = text;
  bool erased = true;
  const std::int64_t end = std::int64_t{size} + kEraseStart + 1;
  // Whole chunks: the smallest number of them that covers more than the size.
  const auto total = static_cast<std::uint32_t>((size / kWideChunk + 1) * kWideChunk);
  ChunkFeedback chunkFeedback(feedback);
  const DeviceLink& link = board.link;
  const BoardTarget chunkBoard{DeviceLink{link.filter, chunkFeedback, link.pause, link.boardEepromSize, link.stop},
                               board.path, board.size, board.chipClass, board.ids};
  for (std::uint32_t address = kEraseStart; address < end; address += kWideChunk) {
    chunkFeedback.StartChunk(static_cast<int>(address - kEraseStart));
    if (!WriteBoardEEPROM(chunkBoard, fill.data(), kWideChunk, address)) {
      erased = false;
      if (board.link.Stopped()) {
        message = StoppedWriteText("Erasing EEPROM", address - kEraseStart, total, kEraseStart);
        feedback.SetStatusText(message);
        break;
      }
      feedback.SetStatusText("Erasing EEPROM failed!");
      // The text says "Size"; the number is the failing chunk's address.
      std::snprintf(text, sizeof text, "Erasing EEPROM failed! (Size %d)!", static_cast<int>(address));
      message = text;
      break;
    }
  }
  feedback.ShowWarning(message);
  feedback.EnableTransferButtons(true);
  return erased;
}
