// SPDX-License-Identifier: MIT
// Every operation, run once to count its requests and then again with one
// request failing, k after k: each run must end the way the operation
// promises for that failure, with nothing held and nothing half-done.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>

#include "platform/bufferhandle.h"
#include "tests/app/sweep/operations.h"

namespace {

using sim::LogEntry;
using sim::RequestKind;
using Bytes = std::vector<std::uint8_t>;

// Longer operations get a spread of failures rather than every one.
constexpr std::size_t kEveryRequestUpTo = 600;

struct Row {
  std::string operation;
  std::size_t requests = 0;
  std::size_t injected = 0;
  bool passed = false;
};
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

class SweepTable : public ::testing::Environment {
 public:
  void TearDown() override {
    if (Rows().empty()) return;
    std::printf("\n%-64s %9s %9s  %s\n", "operation", "requests", "failures", "result");
    for (const Row& r : Rows())
      std::printf("%-64s %9zu %9zu  %s\n", r.operation.c_str(), r.requests, r.injected,
                  r.passed ? "all passing" : "FAILING");
  }
};
::testing::Environment* const kTable = ::testing::AddGlobalTestEnvironment(new SweepTable);

bool SameRun(const LogEntry& a, const LogEntry& b) { return a.kind == b.kind && a.deviceAddress == b.deviceAddress; }

// All of a short operation; of a long one both ends and, for every run of
// requests of one kind (to one I2C device), its first and its last.
std::vector<std::size_t> RequestsToFail(const std::vector<LogEntry>& counted) {
  std::set<std::size_t> ks;
  const std::size_t n = counted.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool runStarts = i == 0 || !SameRun(counted[i - 1], counted[i]);
    if (n <= kEveryRequestUpTo || runStarts) ks.insert(i + 1);
    if (runStarts && i > 0) ks.insert(i);
  }
  if (n) ks.insert(n);
  return {ks.begin(), ks.end()};
}

void Put(Bytes& memory, std::uint32_t address, const Bytes& bytes) {
  ASSERT_LE(address + bytes.size(), memory.size());
  std::copy(bytes.begin(), bytes.end(), memory.begin() + address);
}

// The EEPROMs after the first `count` requests of the counting run.
void ApplyWrites(const std::vector<LogEntry>& counted, std::size_t count, Bytes* board, Bytes* dsp) {
  for (std::size_t i = 0; i < count; ++i) {
    const LogEntry& e = counted[i];
    if (e.kind == RequestKind::BoardWrite || (e.kind == RequestKind::I2CWrite && e.deviceAddress == 0xA0))
      Put(*board, e.addressValue, e.written);
    else if (e.kind == RequestKind::I2CWrite && e.deviceAddress == 0xA2)
      Put(*dsp, e.addressValue, e.written);
  }
}

// What a rig held before the operation started.
struct Before {
  explicit Before(DialogRig& rig)
      : boxes(rig.toolkit.MessageBoxes().size()),
        status(rig.Window().GetText(IDC_STATUS)),
        files(rig.files.files),
        config(rig.bench.GetBoard(0).Config()) {}
  std::size_t boxes;
  std::string status;
  std::map<std::string, Bytes> files;
  sim::BoardConfig config;
};

std::string Describe(const Failure& f) {
  if (!f.k) return "counting run";
  const LogEntry& r = f.Request();
  char text[96];
  std::snprintf(text, sizeof text, "request %zu fails: %s, device 0x%02X, address 0x%X", f.k, proto::KindName(r.kind),
                r.deviceAddress, r.addressValue);
  return text;
}

// Runs `op` on a fresh rig with request `failure.k` failing (none for 0)
// and checks how it ended. Gives the requests of the run.
std::vector<LogEntry> RunAndCheck(const Operation& op, const Failure& failure) {
  SCOPED_TRACE(Describe(failure));
  DialogRig rig(op.boards);
  rig.Start();
  op.setUp(rig, failure.k);
  const Before before(rig);
  rig.bench.GetLog().Clear();
  rig.bench.FailRequestNumber(failure.k);

  op.run(rig);

  const std::vector<LogEntry> requests = rig.bench.GetLog().Requests();
  const std::vector<LogEntry>& counted = failure.k ? *failure.counted : requests;
  const Expected expected = op.expect(Failure{failure.k, &counted});

  // The messages as they are given; under one, the failed request's code
  // and its text.
  std::vector<std::string> texts;
  const std::vector<std::string> all = rig.MessageTexts();
  for (std::size_t i = before.boxes; i < all.size(); ++i) {
    const std::size_t detail = all[i].find("\n\n");
    texts.push_back(all[i].substr(0, detail));
    if (detail != std::string::npos) {
      const std::string code = all[i].substr(detail + 2);
      EXPECT_EQ(code.rfind("HRESULT 0x8", 0), 0u) << code;
      EXPECT_NE(code.find(": "), std::string::npos) << code;
    }
  }
  EXPECT_EQ(texts, expected.messages);
  EXPECT_EQ(rig.Window().GetText(IDC_STATUS), expected.status.value_or(before.status));
  if (expected.progress) {
    EXPECT_EQ(rig.Window().GetPos(IDC_PROGRESS), *expected.progress);
  }

  EXPECT_EQ(rig.bench.LiveControlRefs(), 0);
  EXPECT_EQ(bufferhandle::LiveCount(), 0u);
  EXPECT_FALSE(rig.dlg.IsWorkerRunning());
  for (int id : OperationControls())
    EXPECT_EQ(rig.Window().IsEnabled(id), id != IDC_WRITE_IDS || expected.writeIdsEnabled) << "control " << id;
  EXPECT_TRUE(rig.Window().IsEnabled(IDOK));
  // The erase reaches the board EEPROM only.
  EXPECT_EQ(rig.Window().IsEnabled(IDC_ERASE), rig.dlg.EepromKind() == 0);

  std::map<std::string, Bytes> files = before.files;
  if (op.saved && (expected.succeeds || expected.kept)) files[kSaveTarget] = op.saved(rig);
  EXPECT_EQ(rig.files.files, files);

  Bytes board = before.config.boardEeprom, dsp = before.config.dspEeprom;
  ApplyWrites(counted, expected.succeeds || expected.kept ? counted.size() : failure.k - 1, &board, &dsp);
  const sim::BoardConfig& after = rig.bench.GetBoard(0).Config();
  EXPECT_TRUE(after.boardEeprom == board) << "board EEPROM differs";
  EXPECT_TRUE(after.dspEeprom == dsp) << "DSP EEPROM differs";
  if (expected.decoderRestored) {
    EXPECT_EQ(after.chdecGpio, before.config.chdecGpio);
    EXPECT_EQ(after.chdecControl, before.config.chdecControl);
  }
  if (op.check) op.check(rig, expected);
  return requests;
}

class FaultSweep : public ::testing::TestWithParam<Operation> {};

TEST_P(FaultSweep, EveryFailedRequestEndsTheOperationCleanly) {
  const Operation& op = GetParam();
  const std::vector<LogEntry> counted = RunAndCheck(op, Failure{});
  ASSERT_FALSE(HasFailure()) << "the operation fails without a fault";
  ASSERT_FALSE(counted.empty());
  const std::vector<std::size_t> ks = RequestsToFail(counted);
  for (std::size_t k : ks) {
    RunAndCheck(op, Failure{k, &counted});
    if (HasFailure()) break;  // one failing run tells enough
  }
  RecordProperty("requests", static_cast<int>(counted.size()));
  RecordProperty("failures_injected", static_cast<int>(ks.size()));
  Rows().push_back({op.name, counted.size(), ks.size(), !HasFailure()});
}

std::string TestName(const ::testing::TestParamInfo<Operation>& info) {
  std::string name;
  for (char c : info.param.name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(SweptOperations()), TestName);

}  // namespace
