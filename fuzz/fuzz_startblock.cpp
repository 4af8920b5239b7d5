// SPDX-License-Identifier: MIT
// The class-1 header and the START block check over a simulated board
// whose EEPROM holds the input.
#include <cstdint>

#include "board/bslimage.h"
#include "board/startblockreader.h"
#include "driver/registeraccess.h"
#include "tests/support/simrig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  Rig rig("5231", 4096);
  std::fill(rig.Eeprom().begin(), rig.Eeprom().end(), 0xFF);
  std::copy(data, data + size, rig.Eeprom().begin());
  rig.bench.GetLog().SetRecording(false);
  if (size >= kBslHeaderLength) {
    HasBslSignature(data);
    BslHeaderChecksum(data);
  }
  CI2CRegisterAccess access(rig.Link(), 1);
  const StartBlockReader reader(access);
  const int status = reader.Status();
  if (status != 0 && status != 9 && status != 12 && status != 17 && status != 80) __builtin_trap();
  if (status == 0 && reader.MarkerPosition() > kLastStartMarkerPosition) __builtin_trap();
  return 0;
}
