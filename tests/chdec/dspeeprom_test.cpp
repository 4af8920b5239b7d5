// SPDX-License-Identifier: MIT
#include "chdec/dspeeprom.h"

#include <gtest/gtest.h>

#include "tests/chdec/rig.h"

namespace {

// Checks reading and writing the 32768-byte DSP EEPROM, which needs registers of the channel
// decoder switched first. A transfer prepares the registers, probes page 0, moves 64-byte pages
// and puts the registers back. If the probe fails, it restores, prepares again with mode 0 and
// goes on without a probe. The tests compare the request log as text, so order counts: kRestore
// undoes the preparation in reverse, register 07 before the six from 3C. Its values are those the
// decoder held before, of which the preparation leaves 12 34 as they were.
const std::vector<std::string> kPrepareMode1 = {"R 10 3C 6", "W 10 3C 3F F7 12 34 FF C0", "W 10 07 02"};
const std::vector<std::string> kRestore = {"W 10 07 00", "W 10 3C FF FF 12 34 56 00"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> Pages(char kind, std::uint32_t first, std::uint32_t count) {
  std::vector<std::string> lines;
  char text[32];
  // Page p starts at p * 64, so page 511 is listed as 7FC0.
  for (std::uint32_t p = first; p < first + count; ++p) {
    std::snprintf(text, sizeof text, "%c A2 %04X 64", kind, p * 64);
    lines.push_back(text);
  }
  return lines;
}

// The log with each 10 ms pause as "P" and every request as its line.
std::vector<std::string> Timeline(ChDecRig& rig) {
  std::vector<std::string> lines;
  // Entries() keeps pauses and requests in one sequence, which shows where a pause falls between
  // two requests.
  for (const sim::LogEntry& e : rig.bench.GetLog().Entries())
    lines.push_back(e.type == sim::LogEntry::Type::Pause ? "P" + std::to_string(e.pauseMs) : Line(e));
  return lines;
}

Bytes Counting(std::size_t n) {
  Bytes b(n);
  // The pattern repeats after 256 bytes, that is four pages, so neighbouring pages differ: they
  // begin with 1, 193, 129 and 65.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 3 + 1);
  return b;
}

TEST(DspEepromRead, ProbesThenReadsAll512PagesIntoTheFileAndRestores) {
  ChDecRig rig;
  auto file = rig.NewFile();
  ASSERT_EQ(ReadDspEeprom(rig.Link(), *file), DspTransfer::Done);
  EXPECT_EQ(rig.files.files["out.bin"], rig.board->DspEeprom());
  // Three preparation requests, the probe, 512 pages and two restore writes. Page 0 is read twice,
  // because the probe does not replace the first page read.
  EXPECT_EQ(Lines(rig.Requests()), Concat({kPrepareMode1, Pages('R', 0, 1), Pages('R', 0, 512), kRestore}));
  // Entries 0 to 3 are the preparation and the probe, so entry 515 is page 511. Its address is 511
  // * 64 = 0x7FC0, high byte first.
  EXPECT_EQ(rig.Requests()[3 + 512].address, (Bytes{0x7F, 0xC0}));

  // A pause before the probe and before every page, and none elsewhere.
  const std::vector<std::string> timeline = Timeline(rig);
  std::vector<std::string> expected(kPrepareMode1);
  for (const std::string& page : Concat({Pages('R', 0, 1), Pages('R', 0, 512)})) {
    expected.push_back("P10");
    expected.push_back(page);
  }
  expected.insert(expected.end(), kRestore.begin(), kRestore.end());
  EXPECT_EQ(timeline, expected);
  // The probe and the 512 pages wait 10 ms each, 5130 ms together.
  EXPECT_EQ(rig.bench.VirtualMilliseconds(), 513u * 10);

  // One value per page: the probe reports no progress.
  ASSERT_EQ(rig.feedback.progressHistory.size(), 512u);
  EXPECT_EQ(rig.feedback.progressHistory.front(), 64);
  EXPECT_EQ(rig.feedback.progressHistory.back(), 32768);
  EXPECT_TRUE(rig.feedback.messages.empty());
  EXPECT_EQ(rig.board->Config().chdecControl, 0x00);
}

TEST(DspEepromWrite, SendsWholePagesWithoutAPauseBeforeTheProbe) {
  struct Case {
    std::uint32_t pages;
  };
  for (const Case c : {Case{1}, Case{2}, Case{9}, Case{512}}) {
    SCOPED_TRACE(c.pages);
    ChDecRig rig;
    const Bytes image = Counting(c.pages * 64);
    ASSERT_EQ(WriteDspEeprom(rig.Link(), image), DspTransfer::Done);

    // The probe is a read of page 0 here too, so it changes nothing in the EEPROM.
    EXPECT_EQ(Lines(rig.Requests()), Concat({kPrepareMode1, Pages('R', 0, 1), Pages('W', 0, c.pages), kRestore}));
    const std::vector<std::string> timeline = Timeline(rig);
    EXPECT_EQ(timeline[3], "R A2 0000 64");  // the probe, unpaused
    EXPECT_EQ(timeline[4], "P10");
    // The probe adds no pause to a write, so nine pages take 90 ms and not 100.
    EXPECT_EQ(rig.bench.VirtualMilliseconds(), c.pages * 10u);

    // Whole pages from the file; the EEPROM beyond them is untouched.
    const Bytes& dsp = rig.board->DspEeprom();
    const std::size_t written = c.pages * 64u;
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + written, dsp.begin()));
    // An image of 512 pages fills the EEPROM, and index 32768 would lie past its end.
    if (written < dsp.size()) {
      EXPECT_EQ(dsp[written], ChDecRig::Pattern(written));
    }
    EXPECT_EQ(rig.feedback.progressHistory.back(), static_cast<int>(written));
    EXPECT_TRUE(rig.feedback.messages.empty());
  }
}

TEST(DspEeprom, AFailedPageNamesItsNumberFrom0AndRestores) {
  struct Case {
    const char* name;
    bool write;
    const char* message;
  };
  const Case cases[] = {
      {"read", false, "ReadEEPROM: I2C-read to DSP EEPROM failed (page 2)!"},
      {"write", true, "ReadEEPROM: I2C-write to DSP EEPROM failed (page 2)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChDecRig rig;
    rig.Faults().failRequest = 3 + 1 + 3;  // preparation, probe, pages 0, 1 and 2
    auto out = rig.NewFile();
    EXPECT_EQ(c.write ? WriteDspEeprom(rig.Link(), Counting(32768)) : ReadDspEeprom(rig.Link(), *out),
              DspTransfer::Failed);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{ErrorBox(c.message)});
    const char kind = c.write ? 'W' : 'R';
    std::vector<std::string> failedPage = Pages(kind, 2, 1);
    // The log text marks a failed request with this ending.
    failedPage[0] += " !";
    // No page after the failed one is tried, but the registers are still put back.
    EXPECT_EQ(Lines(rig.Requests()),
              Concat({kPrepareMode1, Pages('R', 0, 1), Pages(kind, 0, 2), failedPage, kRestore}));
    if (!c.write) {
      EXPECT_EQ(rig.files.files["out.bin"].size(), 128u);  // the two pages before stay
    }
    // Progress is reported once a page has succeeded, so the failed page 2 adds no 192.
    EXPECT_EQ(rig.feedback.progressHistory, (std::vector<int>{64, 128}));
  }
}

TEST(DspEeprom, ASilentProbeSwitchesAgainWithMode0AndGoesOnWithoutASecondProbe) {
  for (bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    ChDecRig rig;
    // The EEPROM now stays silent after the mode-1 preparation, so the probe fails and the second
    // attempt is taken.
    rig.Faults().dspNeedsMode0 = true;
    auto out = rig.NewFile();
    EXPECT_EQ(write ? WriteDspEeprom(rig.Link(), Counting(128)) : ReadDspEeprom(rig.Link(), *out), DspTransfer::Done);
    // Mode 0 differs from mode 1 in the fifth register value, 00 instead of FF.
    const std::vector<std::string> prepareMode0 = {"R 10 3C 6", "W 10 3C 3F F7 12 34 00 C0", "W 10 07 02"};
    const char kind = write ? 'W' : 'R';
    EXPECT_EQ(
        Lines(rig.Requests()),
        Concat({kPrepareMode1, {"R A2 0000 64 !"}, kRestore, prepareMode0, Pages(kind, 0, write ? 2 : 512), kRestore}));
    // A silent probe leads to the second attempt and is not an error, so no message appears.
    EXPECT_TRUE(rig.feedback.messages.empty());
    EXPECT_EQ(rig.board->Config().chdecGpio, ChDecRig::kSaved);  // saved afresh after the first restore
  }
}

// The restore after the silent probe fails, so the mode-0 preparation reads
// the switched values; the end still puts back what the decoder first held.
TEST(DspEeprom, AFailedRestoreBeforeMode0LosesNoRegister) {
  for (bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    ChDecRig rig;
    rig.Faults().dspNeedsMode0 = true;
    rig.Faults().failRequest = 5;  // the restore's first write
    auto out = rig.NewFile();
    // The failed restore is reported but does not end the transfer. The restore at the end
    // succeeds, so the result is Done and not NotRestored.
    EXPECT_EQ(write ? WriteDspEeprom(rig.Link(), Counting(128)) : ReadDspEeprom(rig.Link(), *out), DspTransfer::Done);
    const std::vector<std::string> prepareMode0 = {"R 10 3C 6", "W 10 3C 3F F7 12 34 00 C0", "W 10 07 02"};
    const char kind = write ? 'W' : 'R';
    // Once the write to 07 fails, the six-register write of that restore is not tried. The second
    // preparation therefore reads 3F F7 12 34 FF C0, the values of the first switch. If these
    // replaced the saved copy, the last write could no longer be FF FF 12 34 56 00.
    EXPECT_EQ(Lines(rig.Requests()), Concat({kPrepareMode1,
                                             {"R A2 0000 64 !", "W 10 07 00 !"},
                                             prepareMode0,
                                             Pages(kind, 0, write ? 2 : 512),
                                             kRestore}));
    EXPECT_EQ(rig.Messages(),
              std::vector<std::string>{ErrorBox("RestoreChDecSettings: I2C-write to channel decoder failed!")});
    EXPECT_EQ(rig.board->Config().chdecGpio, ChDecRig::kSaved);
    EXPECT_EQ(rig.board->Config().chdecControl, 0);
  }
}

TEST(DspEeprom, RestoresOnceAfterEverySuccessfulPreparation) {
  struct Case {
    const char* name;
    void (*fault)(ChDecRig&);
    DspTransfer ended;
    // Counts restores that were begun: the last case expects 1 although its restore fails.
    int restores;
    std::vector<std::string> messages;
  };
  // Request 1 is the register read, before anything is switched, so nothing needs restoring.
  // Requests 1 to 3 prepare and 4 probes, which makes 5 the read of page 0 and 4 + 512 + 1 = 517
  // the first write of the final restore.
  const Case cases[] = {
      {"success", [](ChDecRig&) {}, DspTransfer::Done, 1, {}},
      {"probe fails, mode 0 works", [](ChDecRig& r) { r.Faults().dspNeedsMode0 = true; }, DspTransfer::Done, 2, {}},
      {"mode-1 preparation fails",
       [](ChDecRig& r) { r.Faults().failRequest = 1; },
       DspTransfer::Failed,
       0,
       {ErrorBox("PrepareChDecGPIO3: I2C-read from channel decoder failed!")}},
      // The registers were switched once: they go back even so.
      {"probe fails, mode-0 preparation fails",
       [](ChDecRig& r) {
         r.Faults().dspNeedsMode0 = true;
         r.Faults().failRequest = 4 + 2 + 2;  // the mode-0 six-register write
       },
       DspTransfer::Failed,
       2,
       {ErrorBox("PrepareChDecGPIO3: I2C-write to channel decoder failed!")}},
      {"a page fails",
       [](ChDecRig& r) { r.Faults().failRequest = 5; },
       DspTransfer::Failed,
       1,
       {ErrorBox("ReadEEPROM: I2C-read to DSP EEPROM failed (page 0)!")}},
      // Every page is in the file: the caller keeps it and still fails the run.
      {"restore fails at the end",
       [](ChDecRig& r) { r.Faults().failRequest = 4 + 512 + 1; },
       DspTransfer::NotRestored,
       1,
       {ErrorBox("RestoreChDecSettings: I2C-write to channel decoder failed!")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChDecRig rig;
    c.fault(rig);
    auto out = rig.NewFile();
    EXPECT_EQ(ReadDspEeprom(rig.Link(), *out), c.ended);
    EXPECT_EQ(RestoreCount(rig.Requests()), c.restores);
    EXPECT_EQ(rig.Messages(), c.messages);
  }
}

TEST(DspEeprom, WithoutAControlInterfaceNothingIsSent) {
  for (bool write : {false, true}) {
    ChDecRig rig;
    // Both directions must stop before the preparation, so the registers are never switched and no
    // restore is due.
    rig.Faults().refuseKsControl = true;
    auto out = rig.NewFile();
    EXPECT_EQ(write ? WriteDspEeprom(rig.Link(), Counting(64)) : ReadDspEeprom(rig.Link(), *out), DspTransfer::Failed);
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{ErrorBox("Couldn't get interface handle!")});
    EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);
  }
}

TEST(DspEepromRead, AFailedAppendEndsTheReadAsAFailureAndRestores) {
  ChDecRig rig;
  auto out = rig.NewFile();
  // Two appends succeed and the third, for page 2, fails.
  rig.files.failWriteAfter = 2;
  EXPECT_EQ(ReadDspEeprom(rig.Link(), *out), DspTransfer::Failed);
  EXPECT_EQ(rig.Messages(),
            std::vector<std::string>{ErrorBox("ReadDspEeprom: Writing to the image file failed (page 2)!")});
  // Page 2 is read before its append fails, so its request is in the log. Page 3 is not asked for,
  // and the registers go back as after a failed read.
  EXPECT_EQ(Lines(rig.Requests()), Concat({kPrepareMode1, Pages('R', 0, 1), Pages('R', 0, 3), kRestore}));
}

TEST(DspEepromWrite, MoreThanTheEepromHoldsIsRefusedBeforeAnythingIsSent) {
  ChDecRig rig;
  // 513 * 64 = 32832, one whole page more than the 32768 bytes the EEPROM holds, so it is the size
  // that gets refused and not a partial page.
  EXPECT_EQ(WriteDspEeprom(rig.Link(), Counting(32832)), DspTransfer::Failed);
  EXPECT_EQ(rig.Messages(),
            std::vector<std::string>{ErrorBox("WriteDspEeprom: The image is larger than the DSP EEPROM!")});
  EXPECT_EQ(rig.bench.GetLog().RequestCount(), 0u);
}

}  // namespace
