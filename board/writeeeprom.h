#pragma once
#include <cstdint>

class IOperationHost;

// Writes `count` bytes of `source` into the board configuration EEPROM,
// source position i at address `start` + i, over the path the host's
// settings choose. On the I2C path the bytes that would land at addresses
// 0..15 (the PCI configuration region) are left out unless "Override PCI
// config. space" is checked. Sets the progress position after every request; the caller sets
// the range. False after a failure, for which a message has been shown;
// what was written before it stays written.
bool WriteBoardEEPROM(IOperationHost& host, const std::uint8_t* source, std::uint32_t count,
                      std::uint32_t start);
