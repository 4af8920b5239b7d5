// The write schedule of whole programs on the i2c-dev backend, against
// models of the chips on a 100 kHz bus (nine clocks a byte) with a 5 ms
// write cycle, all on a virtual clock: where the time of a program goes
// (the tool's fixed pauses, the bytes on the wires, the polling while a
// page is stored), beside the bus-time limit of the same bytes written in
// whole chip pages. The benchmark's own time is only the cost of the run.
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
  std::size_t bytes;
};

// Bytes on the wires and write cycles of `bytes` from 0 in whole pages.
double LimitSeconds(const EepromModel::Chip& chip, std::size_t bytes) {
  const std::size_t pages = (bytes + chip.pageBytes - 1) / chip.pageBytes;
  const std::size_t wire = pages * (1 + chip.addressBytes) + bytes;
  return (wire * FakeWires::kByteUs + pages * 5000.0) / 1e6;
}

void BM_I2cProgramSchedule(benchmark::State& state, Case c) {
  for (auto _ : state) {
    I2cDevBoard board("0x4146");
    auto eeprom = std::make_shared<EepromModel>(c.dsp ? EepromModel::k24C02 : c.chip, 0x50, *board.clock);
    auto dsp = std::make_shared<EepromModel>(EepromModel::k24C256, 0x51, *board.clock);
    auto chdec = std::make_shared<ChannelDecoderModel>();
    ChannelDecoderModel* gate = chdec.get();
    board.wires->devices = {eeprom, chdec,
                            std::make_shared<GatedDevice>(dsp, [gate] { return gate->DspSwitchedIn(); })};
    MemoryFileSystem files;
    files.files["image.bin"] = c.dsp ? ChdecImage(c.bytes) : Bytes(c.bytes, 0x3C);
    std::vector<std::string> args{"--program=image.bin", "--no-verify"};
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
    if (frontEnd.Parse(args) || frontEnd.Run(HeadlessDialogs("quillon", *board.runtime, *board.clock), files) != 0) {
      state.SkipWithError(("program failed: " + err.str() + board.errors.str()).c_str());
      break;
    }
    const EepromModel& target = c.dsp ? *dsp : *eeprom;
    const double total = (board.clock->NowUs() - start) / 1e6;
    state.counters["virtual_s"] = total;
    state.counters["pauses_s"] = board.clock->pausedUs / 1e6;
    state.counters["wires_s"] = board.clock->busUs / 1e6;
    state.counters["polling_s"] = board.clock->polledUs / 1e6;
    state.counters["page_writes"] = static_cast<double>(target.pageWrites.size());
    state.counters["limit_s"] = LimitSeconds(target.chip, c.dsp ? 64 * target.pageWrites.size() : c.bytes);
    state.counters["x_limit"] = total / state.counters["limit_s"];
  }
}

BENCHMARK_CAPTURE(BM_I2cProgramSchedule, board_256B_24C02, Case{EepromModel::k24C02, false, 256})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_I2cProgramSchedule, board_32KiB_24C256, Case{EepromModel::k24C256, false, 32768})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_I2cProgramSchedule, dsp_32KiB_24C256, Case{EepromModel::k24C256, true, 32767})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
