// SPDX-License-Identifier: MIT
// A board that answers every write as done and stores nothing: only the
// verification can tell, and it must.
#include <gtest/gtest.h>

#include "platform/bufferhandle.h"
#include "tests/app/sweep/operations.h"

TEST(WriteThatLies, VerificationCatchesItOnEveryPath) {
  for (const Operation& op : BoardProgramOperations()) {
    SCOPED_TRACE(op.name);
    DialogRig rig(op.boards);
    rig.Start();
    op.setUp(rig, 0);
    const std::vector<std::uint8_t> before = rig.bench.GetBoard(0).BoardEeprom();
    const std::size_t boxes = rig.toolkit.MessageBoxes().size();
    rig.bench.GetBoard(0).GetFaults().lieAboutWrites = true;

    op.run(rig);

    std::vector<std::string> texts = rig.MessageTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<long>(boxes));
    // The Parts' text, and under it what the verification found.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Verifying failed!\n\nFirst difference at 0x", 0), 0u) << texts[0];
    EXPECT_EQ(rig.Window().GetText(IDC_STATUS), "Verifying written data failed!");
    EXPECT_EQ(rig.dlg.LastOutcome(), Outcome::Failed);
    EXPECT_TRUE(rig.bench.GetBoard(0).BoardEeprom() == before);
    EXPECT_EQ(rig.bench.LiveControlRefs(), 0);
    EXPECT_EQ(bufferhandle::LiveCount(), 0u);
    for (int id : OperationControls()) EXPECT_EQ(rig.Window().IsEnabled(id), id != IDC_WRITE_IDS) << "control " << id;
    EXPECT_TRUE(rig.Window().IsEnabled(IDOK));
  }
}
