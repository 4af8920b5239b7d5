// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class IFeedback;
struct BoardTarget;

// A custom size of 0 or below cannot be a board EEPROM's; shows why and
// gives true so that the caller sends nothing.
bool RefuseBoardSize(const BoardTarget& board);

// The size as a whole read of the board EEPROM takes it: also refused
// above the 4 MiB a read can reach, before any file or buffer is made.
bool RefuseBoardReadSize(const BoardTarget& board);

// `*buffer` resized to `bytes` zero bytes; false when the memory cannot be
// had, after saying so.
bool AllocateBuffer(IFeedback& feedback, std::vector<std::uint8_t>* buffer, std::size_t bytes);
