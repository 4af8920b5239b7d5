// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "simhelpers.h"
#include "tests/support/diskfiles.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

class BenchDir : public ::testing::Test {
 public:
  std::string Path(const std::string& name) const { return (fs::path(dir) / name).string(); }
  Bytes ReadBytes(const std::string& name) const { return ::ReadBytes(Path(name)); }
  json Description() const {
    std::ifstream in(Path("bench.json"));
    return json::parse(in);
  }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::unique_ptr<sim::Bench> Open() {
    error.clear();
    return sim::Bench::OpenDir(dir, &error, sim::Bench::Access::ReadWrite,
                               [this](const std::string& fault) { faults.push_back(fault); });
  }

  TempFolder parent{"quillon-bench"};
  std::string dir = parent.Path("bench");  // missing until a test opens it
  std::string error;
  std::vector<std::string> faults;  // what the bench's image files told
};

// Something other than a regular file put where the bench expects one.
struct NonRegularCase {
  const char* name;
  std::function<void(const std::string& target)> make;
  const char* fault;
};

// Each case in place of the description and of either image of a board:
// the bench is refused with the file's name and the reason.
inline void ExpectOnlyRegularFiles(BenchDir& t, const std::vector<NonRegularCase>& cases) {
  ASSERT_TRUE(t.Open()) << t.error;
  const json good = t.Description();
  for (const NonRegularCase& c : cases) {
    for (const std::string key : {"bench.json", "boardImage", "dspImage"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + key);
      fs::remove_all(t.dir);
      ASSERT_TRUE(t.Open()) << t.error;
      const std::string target = t.Path(key == "bench.json" ? key : good["boards"][1][key].get<std::string>());
      fs::remove(target);
      c.make(target);
      EXPECT_FALSE(t.Open());
      EXPECT_NE(t.error.find(target + ": " + c.fault), std::string::npos) << t.error;
    }
  }
}
