// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/file.h"

// The part of the machine's files that is the same on every system: an
// open file is a C stream, and temporary files have one form of name.
using FaultReporter = std::function<void(const std::string&)>;

// Takes over descriptor `fd` (closed on failure too); null when no stream
// can be made of it. Its faults name `shownAs` where given: a temporary
// file's are the save's, under the name the user gave.
std::unique_ptr<IFile> WrapDescriptor(int fd, const char* mode, const std::string& path, const FaultReporter& onFault,
                                      const std::string& shownAs = "");

// ".STEM.NUMBER.tmp", the name a temporary file of BASE is given, STEM
// being at most the first 24 bytes of BASE.
std::string TempName(const std::string& base, unsigned number);

// The numbers that one call tries for a temporary name, in turn, from
// `seed`: each below 1000000.
class TempNumbers {
 public:
  explicit TempNumbers(std::uint64_t seed);
  unsigned Next();

 private:
  std::mt19937 m_pick;
};

// A seed of TempNumbers that differs between processes (`process`), from
// one moment to the next and between calls, and is had without waiting:
// the kernel's random pool blocks until it is ready (just after boot). A
// name needs no secrecy: the file is made exclusively, and a name taken is
// only another try.
std::uint64_t FreshTempSeed(std::uint64_t process);
