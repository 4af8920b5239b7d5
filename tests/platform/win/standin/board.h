// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// The in-memory board behind the stand-in driver, in terms the COM side of
// the DLL can use without our COM names: the simulator's device models of
// the default bench's first board (5231).
namespace standin {

std::u16string FriendlyName();
std::u16string DevicePath();

// One request whose pointer fields hold real addresses, as the driver gets
// it; the result the board's models give.
std::int32_t Property(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                      std::uint32_t* bytesReturned);
// The driver's info list: up to `capacity` entries of 36 bytes.
std::int32_t Entries(std::uint32_t* count, std::uint32_t capacity, void* entries);
// The next request fails, as a board's can.
void FailNextRequest();

}  // namespace standin
