#pragma once
#include <cstdint>
#include <vector>

#include "driver/outcome.h"

class IFile;
class IOperationHost;

// A board image file checked and placed as programming places it.
struct BoardImagePlan {
  std::vector<std::uint8_t> image;  // the file's bytes, in a buffer of the selected size
  std::uint32_t length = 0;         // the file's length
  std::uint32_t start = 0;          // EEPROM address of image byte 0
  std::uint32_t first = 0;          // first image byte sent: 16 where the I2C path keeps the PCI space
};

// Every check before the first byte is written: the size, the file, the
// chip class's rule and the room at the start address. Failed or Cancelled
// after the reason has been told. `ask` false takes the 0xC0 placement
// without the question, for a caller that writes nothing.
Outcome PlanBoardImage(IOperationHost& host, IFile& file, bool ask, BoardImagePlan* plan);

// Compares `count` bytes; reports a difference to the host's mismatch hook
// with EEPROM addresses from `address`. True when all are equal.
bool SameBytes(IOperationHost& host, const std::uint8_t* expected, const std::uint8_t* found,
               std::uint32_t count, std::uint32_t address);

// Reads the EEPROM up to the plan's end and compares what the plan sends.
enum class ReadBack { Equal, Differs, ReadFailed };
ReadBack CompareBoardImage(IOperationHost& host, const BoardImagePlan& plan);
