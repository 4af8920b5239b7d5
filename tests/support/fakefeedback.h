#pragma once
#include <functional>
#include <string>
#include <vector>

#include "driver/feedback.h"
#include "platform/dialog/backend.h"

// A feedback sink that records what an operation reported; message boxes
// are answered by `answer` (IDOK when unset).
struct MessageRecord {
  std::string text;
  std::string caption;  // "" when the application's name was asked for
  unsigned type = 0;
};

class FakeFeedback : public IFeedback {
 public:
  std::vector<MessageRecord> messages;
  std::function<int(const MessageRecord&)> answer;
  int progressLower = 0, progressUpper = 100, progressPos = 0;
  std::vector<int> progressHistory;
  std::vector<std::string> statusHistory;
  bool transferButtonsEnabled = true;
  std::vector<bool> transferButtonHistory;
  struct Mismatch {
    std::uint32_t address, expected, found, count;
    bool operator==(const Mismatch& o) const {
      return address == o.address && expected == o.expected && found == o.found && count == o.count;
    }
  };
  std::vector<Mismatch> mismatches;

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const MessageRecord& m : messages) texts.push_back(m.text);
    return texts;
  }
  std::string Status() const { return statusHistory.empty() ? std::string() : statusHistory.back(); }

  int ShowMessage(const std::string& text, const char* caption, unsigned type) override {
    messages.push_back({text, caption ? caption : "", type});
    return answer ? answer(messages.back()) : ui::IDOK;
  }
  void SetProgressRange(int lower, int upper) override {
    progressLower = lower;
    progressUpper = upper;
  }
  void SetProgressPos(int position) override {
    progressPos = position;
    progressHistory.push_back(position);
  }
  void SetStatusText(const std::string& text) override { statusHistory.push_back(text); }
  void EnableTransferButtons(bool enable) override {
    transferButtonsEnabled = enable;
    transferButtonHistory.push_back(enable);
  }
  void OnVerifyMismatch(std::uint32_t address, std::uint8_t expected, std::uint8_t found,
                        std::uint32_t count) override {
    mismatches.push_back({address, expected, found, count});
  }
};
