// SPDX-License-Identifier: MIT
// Linked into a copy of the batch program for the benchmarks only, with
// the linker wrapping the simulated board's request handler: at the first
// request a board receives, it writes the monotonic clock in nanoseconds to
// the descriptor named by QUILLON_FIRST_REQUEST_FD, and the run goes on as
// it would. The rest of the program is the release program's own code, so
// that bench/startup.cpp times exec to the first request as a user's run
// meets it.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The linker sends calls of sim::Board::Handle(void*, uint32_t, void*,
// uint32_t) here (`this` first) and names the handler itself __real_...
extern "C" std::int32_t __real__ZN3sim5Board6HandleEPvjS1_j(void* board, void* property, std::uint32_t propertyLength,
                                                            void* data, std::uint32_t dataLength);

extern "C" std::int32_t __wrap__ZN3sim5Board6HandleEPvjS1_j(void* board, void* property, std::uint32_t propertyLength,
                                                            void* data, std::uint32_t dataLength) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* fd = std::getenv("QUILLON_FIRST_REQUEST_FD")) {
      char line[32];
      const int length =
          std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      if (::write(std::atoi(fd), line, static_cast<std::size_t>(length)) != length) std::_Exit(125);
    }
  }
  return __real__ZN3sim5Board6HandleEPvjS1_j(board, property, propertyLength, data, dataLength);
}
