// SPDX-License-Identifier: MIT
// The simulated benches against the backend contract: the built-in one and
// a folder bench.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sim/bench.h"
#include "tests/support/backendcontract.h"
#include "tests/support/tempfolder.h"

namespace {

contract::Opened OpenedOf(std::shared_ptr<sim::Bench> bench) {
  sim::Bench* own = bench.get();
  return {std::shared_ptr<IComRuntime>(bench, &bench->Com()), [own] { own->FailRequestNumber(1); }};
}

// `infoEntries`: its boards' info lists hold the defaults' entries; a
// folder bench's description keeps none, and its lists give zeros.
contract::Backend SimRow(const std::string& name, std::function<contract::Opened()> open, bool infoEntries) {
  const char* names[] = {"Dravin Capture 5231", "Dravin Capture 5208", "Corvel Capture 4146"};
  const char* ids[] = {"5231", "5208", "4146"};
  const int classes[] = {kChipClassDravin5231, kChipClassDravin5208, kChipClassCorvel};
  std::vector<contract::Board> boards;
  const std::vector<sim::BoardConfig> defaults = sim::Bench::DefaultBoards();
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    const std::array<std::uint32_t, 4> info =
        infoEntries ? contract::DriverInfo(defaults[i].infoEntries[1]) : std::array<std::uint32_t, 4>{};
    boards.push_back({names[i], defaults[i].devicePath, ids[i], classes[i], info});
  }
  return {name,
          std::move(open),
          CLSID_DeviceControlCategory,
          KSCATEGORY_VIDEO,
          boards,
          true,
          4 * 1024 * 1024,
          true,
          true,
          false,
          {}};
}

TEST(BackendContract, TheBuiltInBench) {
  contract::Check(SimRow(
      "built-in bench", [] { return OpenedOf(sim::Bench::Default()); }, true));
}

TEST(BackendContract, AFolderBench) {
  TempFolder folder("quillon-contract");
  // Each behaviour on a fresh bench: the one before it is closed by then,
  // and its 4 MiB go.
  contract::Check(SimRow(
      "folder bench",
      [&folder] {
        const std::string dir = folder.Path("bench");
        std::filesystem::remove_all(dir);
        std::string error;
        std::shared_ptr<sim::Bench> bench = sim::Bench::OpenDir(dir, &error);
        EXPECT_TRUE(bench) << error;
        return bench ? OpenedOf(bench) : contract::Opened{};
      },
      false));
}

}  // namespace
