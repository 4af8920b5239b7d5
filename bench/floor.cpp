// SPDX-License-Identifier: MIT
// The floor of a whole operation: the same number of pauses as it makes,
// and nothing else. `quillon_pause_floor N` sleeps N times 10 ms.
#include <cstdlib>

#include "platform/pause.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  RealPause pause;
  for (long i = 0; i < count; ++i) pause.Sleep(10);
  return 0;
}
