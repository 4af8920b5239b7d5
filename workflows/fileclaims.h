// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/fileidentity.h"

class IFileSystem;

// Every file one run touches, entered once each with what names it, and
// checked as one table before anything is opened for writing: two entries
// that are one file, by whatever names, meet unless both only read it.
class CFileClaims {
 public:
  enum class Use { Reads, Writes };

  // `who` names the entry as the user gave it ("--save=s{index}.bin of
  // device 2"); `path` is the name the file will be opened by.
  void Add(std::string who, std::string path, Use use);
  // A folder bench named by `who`: its folder, which nothing else that the
  // run writes may lie in, and its own files, which the run reads or writes
  // as `use` says.
  void AddBench(const std::string& who, const std::string& folder, const std::vector<std::string>& files, Use use);

  // The first two entries that meet, as a usage error naming both and the
  // file, or an entry written that is a folder or whose file cannot be
  // told; empty when every entry holds. The files are looked at here, not
  // when they are entered.
  std::string Check(IFileSystem& files) const;

 private:
  enum class Kind { File, BenchFolder, BenchFile };
  struct Claim {
    std::string who;
    std::string path;
    Use use;
    Kind kind;
  };
  struct Told {
    const Claim* claim;
    FileIdentity identity;
  };
  // What two entries meet in, if anything.
  static std::string SameFile(const Told& a, const Told& b);
  static std::string InBench(const Told& a, const Told& b);

  std::vector<Claim> m_claims;
};
