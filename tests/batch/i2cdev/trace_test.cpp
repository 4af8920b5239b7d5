// SPDX-License-Identifier: MIT
// --trace on the i2c-dev backend: the same request lines as on the
// simulated bench, since the trace sits above every provider.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "batch/batch.h"
#include "driver/requesttrace.h"
#include "main/dialogs.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"
#include "tests/support/memoryfiles.h"

// Saves a simulated 256-byte EEPROM through a traced runtime, then checks both the trace and the
// saved file. The chip is filled with i * 5 + 1 modulo 256, which gives 256 distinct values, so a
// shifted or swapped byte would show in either place.
TEST(I2cDevTrace, ASaveTracesOneReadOfTheWholeChipWithTheBytesRead) {
  I2cDevBoard board("0x4146");
  auto eeprom = std::make_shared<EepromModel>(EepromModel::k24C02, 0x50, *board.clock);
  for (std::size_t i = 0; i < eeprom->memory.size(); ++i) eeprom->memory[i] = static_cast<std::uint8_t>(i * 5 + 1);
  board.wires->devices = {eeprom};
  MemoryFileSystem files;
  std::ostringstream out, err, trace;
  // A clock that stands still keeps elapsed times the same on every run.
  CRequestTraceWriter writer(trace, [] { return std::chrono::steady_clock::time_point(); });
  CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::time_point(); });
  CBatchFrontEnd frontEnd("quillon", console);
  ASSERT_FALSE(frontEnd.Parse({"--size=256", "--save=saved.bin"}));
  // The empty deleter leaves ownership with board, which is declared earlier and so outlives this
  // pointer.
  const std::shared_ptr<IComRuntime> traced =
      TraceBackend(std::shared_ptr<IComRuntime>(board.runtime.get(), [](IComRuntime*) {}), writer);
  const int status = frontEnd.Run(BatchDialogs(*traced, *board.clock), files);
  ASSERT_EQ(status, kBatchSucceeded) << out.str() << err.str() << board.errors.str();

  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The channel reads as much at once as a message carries: the whole chip.
  ASSERT_EQ(lines.size(), 1u) << trace.str();
  std::string data;
  for (std::uint8_t b : eeprom->memory) {
    char hex[4];
    // Four chars hold a space, two digits and the terminator; the first byte gets no space, so the
    // text starts "01 06 0b".
    std::snprintf(hex, sizeof hex, "%s%02x", data.empty() ? "" : " ", b);
    data += hex;
  }
  // Matching from " ms" on leaves the number before it unchecked.
  EXPECT_NE(lines[0].find(" ms device 0 I2CRead {FBB1C466-BE03-470F-9A8F-A2AA0FA2C0EE} id=0 flags=1 "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("device=0xA0 subaddress=[00] read=256 data=[" + data + "] hr=0x00000000"), std::string::npos)
      << lines[0];
  EXPECT_EQ(files.files["saved.bin"], eeprom->memory);
}
