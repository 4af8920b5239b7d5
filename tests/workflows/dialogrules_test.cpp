// SPDX-License-Identifier: MIT
// The dialog's rules through their seam, without a window: the enable rules,
// every message and status change as an event, questions answered by the
// front end.
#include <gtest/gtest.h>

#include "tests/support/memoryfiles.h"
#include "tests/support/simboards.h"
#include "workflows/dialogrules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records the events that the rules raise, so that a test can inspect them after Run has returned.
// A question gets the preset `answer` and other messages get Ok, so no test waits for a user.
class Listener : public IDialogListener {
 public:
  void OnStatus(const std::string& text) override { statuses.push_back(text); }
  void OnProgressRange(int lower, int upper) override { range = {lower, upper}; }
  void OnProgress(int position) override { last = position; }
  Reply OnMessage(const Message& message) override {
    messages.push_back(message);
    return message.kind == MessageKind::Question ? answer : Reply::Ok;
  }

  std::vector<std::string> statuses;
  std::pair<int, int> range{0, 0};
  // Starts at -1, so that a test can tell a transfer that reported no position from one that
  // reported 0.
  int last = -1;
  std::vector<Message> messages;
  // Cancel by default: a test that wants a question confirmed must set Ok before it calls Run.
  Reply answer = Reply::Cancel;
};

struct Session {
  // The boards go on the bench and the initial device is set before Open, so a test starts with
  // its board already selected. The clock handed over returns the same time point at each call, so
  // no time passes for the rules.
  explicit Session(const std::vector<sim::BoardConfig>& boards, int device = 0) {
    for (const sim::BoardConfig& board : boards) bench.AddBoard(board);
    seam = std::make_unique<CDialogRules>(
        DialogServices{bench.Com(), bench.Pause(), files, [] { return std::chrono::steady_clock::time_point(); },
                       &StartOwnThread},
        listener);
    seam->SetInitialDevice(device);
    seam->Open();
  }
  sim::Bench bench;
  MemoryFileSystem files;
  Listener listener;
  // Declared last, so it is destroyed first, while the bench, files and listener it was built with
  // still exist.
  std::unique_ptr<CDialogRules> seam;
};

TEST(DialogRules, CommandsKeepTheDialogsEnableRules) {
  Session s(ThreeBoards(), 1);
  ASSERT_EQ(s.seam->DeviceCount(), 3);
  EXPECT_EQ(s.seam->SelectedDevice(), 1);
  EXPECT_EQ(s.seam->CurrentDevice().deviceId, "5208");
  // Device-control boards keep the override; it cannot be cleared.
  EXPECT_FALSE(s.seam->MayOverridePci());
  EXPECT_FALSE(s.seam->SetOverridePci(false));
  EXPECT_TRUE(s.seam->SetOverridePci(true)) << "already as asked";
  // "Write" waits for an ID read of this board.
  EXPECT_FALSE(s.seam->MayWriteIds());
  // An empty result means that the operation was not started, which differs from Outcome::Failed
  // for one that ran.
  EXPECT_EQ(s.seam->Run(DialogOperation::WriteIds), std::nullopt);
  EXPECT_EQ(s.seam->Run(DialogOperation::ReadIds), Outcome::Succeeded);
  EXPECT_TRUE(s.seam->MayWriteIds());
  // Class 1 only has an erase, and shows its firmware.
  EXPECT_EQ(s.seam->Run(DialogOperation::Erase), std::nullopt);
  ASSERT_TRUE(s.seam->SelectDevice(0));
  EXPECT_TRUE(s.seam->CurrentDevice().erase);
  EXPECT_TRUE(s.seam->CurrentDevice().firmware.has_value());
  EXPECT_FALSE(s.seam->MayWriteIds()) << "another board's IDs are forgotten";
  // The channel decoder has a fixed size and no verify choice.
  ASSERT_TRUE(s.seam->SetEepromKind(EepromKind::ChannelDecoder));
  EXPECT_FALSE(s.seam->SetSize(SizeChoice::Bytes256, ""));
  EXPECT_FALSE(s.seam->SetVerify(false));
  // With three boards the indexes run from 0 to 2, so 7 is refused.
  EXPECT_FALSE(s.seam->SelectDevice(7));
}

TEST(DialogRules, ATransferReportsAsEventsAndTakesTheSizeAsTyped) {
  Session s({SimBoard("Corvel", "4146")});
  ASSERT_TRUE(s.seam->SetSize(SizeChoice::Custom, "300"));
  s.seam->SetPath("/saved");
  ASSERT_EQ(s.seam->Run(DialogOperation::Save), Outcome::Succeeded);
  EXPECT_EQ(s.files.files["/saved.bin"].size(), 300u) << "named as the file dialog would";
  EXPECT_EQ(s.listener.range, std::make_pair(0, 300));
  EXPECT_EQ(s.listener.last, 300);
  EXPECT_FALSE(s.listener.statuses.empty());
  EXPECT_TRUE(s.listener.messages.empty());

  s.seam->SetPath("/saved.bin");
  ASSERT_EQ(s.seam->Run(DialogOperation::Compare), Outcome::Succeeded);
  EXPECT_EQ(s.seam->LastMismatch().count, 0u);
  // Inverting the bits changes the byte whatever its value, so the next Compare must find exactly
  // one difference, at address 5.
  s.files.files["/saved.bin"][5] ^= 0xFF;
  EXPECT_EQ(s.seam->Run(DialogOperation::Compare), Outcome::Failed);
  EXPECT_EQ(s.seam->LastMismatch().count, 1u);
  EXPECT_EQ(s.seam->LastMismatch().address, 5u);
}

TEST(DialogRules, TheFrontEndAnswersTheQuestion) {
  // Both replies run the same program job on a fresh session, so the reply alone decides between
  // Succeeded and Cancelled.
  for (Reply answer : {Reply::Cancel, Reply::Ok}) {
    sim::BoardConfig board = SimBoard("Dravin", "5208");
    Session s({board});
    ASSERT_EQ(s.seam->Run(DialogOperation::ReadIds), Outcome::Succeeded);
    s.listener.answer = answer;
    s.files.files["/config.bin"] = Bytes(64, 0x3A);  // no boot script of its own
    s.seam->SetPath("/config.bin");
    const std::optional<Outcome> outcome = s.seam->Run(DialogOperation::Program);
    // Asserted before messages[0] is read, as indexing an empty vector is undefined.
    ASSERT_FALSE(s.listener.messages.empty());
    EXPECT_EQ(s.listener.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(s.listener.messages[0].text, "Start writing EEPROM config at address 0xC0!");
    EXPECT_EQ(outcome, answer == Reply::Ok ? Outcome::Succeeded : Outcome::Cancelled);
  }
}

}  // namespace
