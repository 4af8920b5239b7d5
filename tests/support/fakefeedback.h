// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "driver/feedback.h"

// A feedback sink that records what an operation reported; questions are
// answered by `answer` (Ok when unset).
using MessageRecord = Message;

inline const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return "error";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Information:
      return "information";
    case MessageKind::Question:
      return "question";
  }
  // Reached only for a value outside the four cases. With no default label above, a compiler can
  // still warn about an enumerator that has no case.
  return "?";
}

// "text [title/kind]", title empty for the application's name.
inline std::string Described(const Message& message) {
  // An empty title leaves nothing before the slash: the text "Done" of kind Information becomes
  // "Done [/information]".
  return message.text + " [" + message.title + "/" + KindName(message.kind) + "]";
}

class FakeFeedback : public IFeedback {
 public:
  std::vector<MessageRecord> messages;
  std::function<Reply(const MessageRecord&)> answer;
  int progressLower = 0, progressUpper = 100, progressPos = 0;
  std::vector<int> progressHistory;
  std::vector<std::string> statusHistory;
  bool transferButtonsEnabled = true;
  std::vector<bool> transferButtonHistory;
  struct Mismatch {
    std::uint32_t address, expected, found, count;
    // Equality lets a test compare the whole mismatches vector with an expected list at once.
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
  // Empty before the first status text, but also when the last text set was itself empty;
  // statusHistory tells the two apart.
  std::string Status() const { return statusHistory.empty() ? std::string() : statusHistory.back(); }

  Reply ShowMessage(const Message& message) override {
    // Recorded before answer runs, so a callback can use messages.size() to tell a first message
    // from a second. It gets a reference into the vector, which a further ShowMessage may
    // invalidate by growing it.
    messages.push_back(message);
    // When set, answer is called for every kind of message, not just questions.
    return answer ? answer(messages.back()) : Reply::Ok;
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
