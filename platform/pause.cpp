/*
 * Blocks the calling thread for at least the given milliseconds.
 */
#include "platform/pause.h"

#include <chrono>
#include <thread>

void RealPause::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
