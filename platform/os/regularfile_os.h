// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/regularfile.h"

// The system calls under regularfile.h, one source per system. Each gives
// -1 and *error ("PATH: reason") on failure; an interrupted call is tried
// again inside.
namespace regular {

void CloseDescriptor(int fd);
// Bytes read at `offset`, 0 at the end.
std::int64_t ReadSome(const Fd& fd, const std::string& path, void* buffer, std::size_t count, std::uint64_t offset,
                      std::string* error);
// Bytes written at `offset`, at least 1.
std::int64_t WriteSome(const Fd& fd, const std::string& path, const void* buffer, std::size_t count,
                       std::uint64_t offset, std::string* error);

}  // namespace regular
