// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/bench.h"
#include "tests/support/childprocess.h"
#include "tests/support/diskfiles.h"
#include "tests/support/tempfolder.h"

using ProgramResult = ChildResult;

// A temporary folder holding a persistent simulated bench ("bench/", the
// default boards until a test changes them) and the test's image files.
class BenchFolder {
 public:
  std::string Path(const std::string& name) const { return m_folder.Path(name); }
  std::string Bench() const { return Path("bench"); }
  std::string SimOption() const { return "--sim=" + Bench(); }

  // Writes out the default bench. The program counts its pauses instead of
  // waiting them out, unless `clock` is "real": for the runs where real
  // time is the point.
  void MakeBench(const std::string& clock = "virtual") const {
    std::string error;
    ASSERT_TRUE(sim::Bench::OpenDir(Bench(), &error)) << error;  // made, then unlocked again
    nlohmann::json description = Description();
    description["clock"] = clock;
    Describe(description);
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& output = "") const {
    return RunChild(QUILLON_BINARY, args, output);
  }
  // A batch run on this folder's bench.
  ProgramResult Batch(std::vector<std::string> args, const std::string& output = "") const {
    args.insert(args.begin(), {"--batch", SimOption()});
    return Run(args, output);
  }

  std::vector<std::uint8_t> Read(const std::string& path) const { return ReadBytes(path); }
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const { WriteBytes(path, bytes); }
  // The board EEPROM image of board `index` on the bench.
  std::vector<std::uint8_t> BoardImage(std::size_t index) const {
    return Read(Bench() + "/" + Description()["boards"][index]["boardImage"].get<std::string>());
  }

  nlohmann::json Description() const { return nlohmann::json::parse(ReadText(Bench() + "/bench.json")); }
  void Describe(const nlohmann::json& description) const {
    const std::string text = description.dump(2);
    Write(Bench() + "/bench.json", std::vector<std::uint8_t>(text.begin(), text.end()));
  }

 private:
  TempFolder m_folder{"quillon-batch"};
};

// A folder with the default bench written out, ready to be changed.
class BatchProgram : public ::testing::Test {
 protected:
  void SetUp() override { folder.MakeBench(); }
  BenchFolder folder;
};
