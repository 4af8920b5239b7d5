// SPDX-License-Identifier: MIT
// Saves and programs on the i2c-dev backend, against models of the chips on
// a 100 kHz and a 400 kHz bus (nine clocks a byte) with a 5 ms write cycle,
// all on a virtual clock: where the time of an operation goes (the tool's
// pauses, the bytes on the wires, the polling while a page is stored),
// beside the bus's own time for the same bytes: the data and one addressing
// for a save; for a program every page's addressing and data plus one write
// cycle a page. The benchmark's own time is only the cost of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "batch/batch.h"
#include "main/dialogs.h"
#include "tests/support/eeprommodels.h"
#include "tests/support/i2cdevboard.h"
#include "tests/support/memoryfiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A channel decoder image of `length` bytes (odd, at most 32767).
Bytes ChdecImage(std::size_t length) {
  Bytes image(length, 0x5A);
  const std::size_t n1 = 16, n2 = (length - 11) / 2 - n1;
  image[3] = 0, image[4] = n1;
  image[5] = 0x41, image[6] = 0x80;
  const std::size_t b = 7 + 2 * n1;
  image[b] = static_cast<std::uint8_t>(n2 >> 8), image[b + 1] = static_cast<std::uint8_t>(n2);
  return image;
}

struct Case {
  EepromModel::Chip chip;
  bool dsp;
  bool save;  // else program
  std::size_t bytes;
  std::uint64_t byteNs;
};

constexpr std::uint64_t kWriteCycleUs = 5000;

// The bus's own time for the operation's bytes.
double BusSeconds(const Case& c, const EepromModel::Chip& chip, std::size_t bytes) {
  const double byteS = c.byteNs / 1e9;
  if (c.save) return (bytes + 2 + chip.addressBytes) * byteS;
  const std::size_t pages = (bytes + chip.pageBytes - 1) / chip.pageBytes;
  return (pages * (1 + chip.addressBytes) + bytes) * byteS + pages * kWriteCycleUs / 1e6;
}

void BM_I2cOperation(benchmark::State& state, Case c) {
  for (auto _ : state) {
    I2cDevBoard board("0x4146");
    board.wires->byteNs = c.byteNs;
    auto eeprom = std::make_shared<EepromModel>(c.dsp ? EepromModel::k24C02 : c.chip, 0x50, *board.clock);
    auto dsp = std::make_shared<EepromModel>(EepromModel::k24C256, 0x51, *board.clock);
    eeprom->writeCycleUs = dsp->writeCycleUs = kWriteCycleUs;
    auto chdec = std::make_shared<ChannelDecoderModel>();
    ChannelDecoderModel* gate = chdec.get();
    board.wires->devices = {eeprom, chdec,
                            std::make_shared<GatedDevice>(dsp, [gate] { return gate->DspSwitchedIn(); })};
    MemoryFileSystem files;
    std::vector<std::string> args;
    if (c.save) {
      args = {"--save=saved.bin"};
    } else {
      files.files["image.bin"] = c.dsp ? ChdecImage(c.bytes) : Bytes(c.bytes, 0x3C);
      args = {"--program=image.bin", "--no-verify"};
    }
    if (c.dsp) {
      args.push_back("--eeprom=chdec");
    } else {
      args.push_back("--size=" + std::to_string(c.chip.size));
      args.push_back("--override-pci");
    }
    std::ostringstream out, err;
    CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::time_point(); });
    CBatchFrontEnd frontEnd("quillon", console);
    const std::uint64_t start = board.clock->NowUs();
    if (frontEnd.Parse(args) || frontEnd.Run(BatchDialogs(*board.runtime, *board.clock), files) != 0) {
      state.SkipWithError(("operation failed: " + err.str() + board.errors.str()).c_str());
      break;
    }
    const EepromModel& target = c.dsp ? *dsp : *eeprom;
    const std::size_t moved = c.save ? target.chip.size : c.dsp ? 64 * target.pageWrites.size() : c.bytes;
    const double total = (board.clock->NowUs() - start) / 1e6;
    state.counters["virtual_s"] = total;
    state.counters["pauses_s"] = board.clock->pausedUs / 1e6;
    state.counters["wires_s"] = board.clock->busUs / 1e6;
    state.counters["polling_s"] = board.clock->polledUs / 1e6;
    state.counters["page_writes"] = static_cast<double>(target.pageWrites.size());
    state.counters["bus_s"] = BusSeconds(c, target.chip, moved);
    state.counters["x_bus"] = total / state.counters["bus_s"];
  }
}

constexpr std::uint64_t k100 = FakeWires::k100kHzByteNs, k400 = FakeWires::k400kHzByteNs;

#define I2C_CASE(name, ...) \
  BENCHMARK_CAPTURE(BM_I2cOperation, name, Case{__VA_ARGS__})->Unit(benchmark::kMillisecond)->Iterations(1)

I2C_CASE(save_board_32KiB_24C256_100kHz, EepromModel::k24C256, false, true, 32768, k100);
I2C_CASE(save_board_32KiB_24C256_400kHz, EepromModel::k24C256, false, true, 32768, k400);
I2C_CASE(save_dsp_32KiB_100kHz, EepromModel::k24C256, true, true, 32768, k100);
I2C_CASE(save_dsp_32KiB_400kHz, EepromModel::k24C256, true, true, 32768, k400);
I2C_CASE(program_board_256B_24C02_100kHz, EepromModel::k24C02, false, false, 256, k100);
I2C_CASE(program_board_256B_24C02_400kHz, EepromModel::k24C02, false, false, 256, k400);
I2C_CASE(program_board_4KiB_24C32_100kHz, EepromModel::k24C32, false, false, 4096, k100);
I2C_CASE(program_board_32KiB_24C256_100kHz, EepromModel::k24C256, false, false, 32768, k100);
I2C_CASE(program_board_32KiB_24C256_400kHz, EepromModel::k24C256, false, false, 32768, k400);
I2C_CASE(program_dsp_32KiB_100kHz, EepromModel::k24C256, true, false, 32767, k100);
I2C_CASE(program_dsp_32KiB_400kHz, EepromModel::k24C256, true, false, 32767, k400);

}  // namespace
