// SPDX-License-Identifier: MIT
// The simulated benches against the backend contract: the built-in one and
// a folder bench.
#include <gtest/gtest.h>

#include "platform/sim/bench.h"
#include "tests/support/backendcontract.h"
#include "tests/support/tempfolder.h"

namespace {

contract::Opened OpenedOf(std::shared_ptr<sim::Bench> bench) {
  sim::Bench* own = bench.get();
  return {std::shared_ptr<IComRuntime>(bench, &bench->Com()), [own] { own->FailRequestNumber(1); }};
}

contract::Backend SimRow(const std::string& name, std::function<contract::Opened()> open) {
  return {name,
          std::move(open),
          CLSID_DeviceControlCategory,
          KSCATEGORY_VIDEO,
          {{"Dravin Capture 5231", "5231", kChipClassDravin5231},
           {"Dravin Capture 5208", "5208", kChipClassDravin5208},
           {"Corvel Capture 4146", "4146", kChipClassCorvel}},
          true,
          4 * 1024 * 1024,
          true,
          true,
          false,
          {}};
}

TEST(BackendContract, TheBuiltInBench) {
  contract::Check(SimRow("built-in bench", [] { return OpenedOf(sim::Bench::Default()); }));
}

TEST(BackendContract, AFolderBench) {
  TempFolder folder("quillon-contract");
  int count = 0;  // each behaviour on a fresh bench of its own
  contract::Check(SimRow("folder bench", [&folder, &count] {
    std::string error;
    std::shared_ptr<sim::Bench> bench = sim::Bench::OpenDir(folder.Path("bench" + std::to_string(count++)), &error);
    EXPECT_TRUE(bench) << error;
    return bench ? OpenedOf(bench) : contract::Opened{};
  }));
}

}  // namespace
