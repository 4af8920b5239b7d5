// SPDX-License-Identifier: MIT
#pragma once
#include <linux/i2c.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The one seam between the request translation and the kernel: everything
// above it is plain code that a fake bus can exercise without root.
namespace i2cdev {

class II2cBus {
 public:
  virtual ~II2cBus() = default;
  // One combined transfer (I2C_RDWR): a START before each message, a
  // repeated START between them, one STOP at the end. The messages' buffers
  // stay owned by the caller; the bus fills those of I2C_M_RD messages.
  // Returns 0, or the errno value of the failure (ENXIO or EREMOTEIO when a
  // device does not acknowledge, ENODEV when the adapter has gone).
  virtual int Transfer(std::vector<i2c_msg>& messages) = 0;
  // What the adapter can do (I2C_FUNCS): I2C_FUNC_* bits in *functions, or
  // the errno value of the failure.
  virtual int Functions(unsigned long* functions) = 0;
  // One SMBus transaction (I2C_SMBUS) with the device at 7-bit `address`:
  // `readWrite` I2C_SMBUS_READ or _WRITE, `size` I2C_SMBUS_BYTE, _BYTE_DATA
  // or _I2C_BLOCK_DATA (block[0] the length). Returns 0 or the errno value,
  // as Transfer does; EBUSY when a kernel driver holds the address.
  virtual int Smbus(std::uint16_t address, std::uint8_t readWrite, std::uint8_t command, std::uint32_t size,
                    i2c_smbus_data* data) = 0;
};

// A process's claim on an adapter, given up when it is destroyed.
class IAdapterHold {
 public:
  virtual ~IAdapterHold() = default;
};

class II2cBusOpener {
 public:
  virtual ~II2cBusOpener() = default;
  // Opens adapter N: 0 and *bus, or the errno value of the failure.
  virtual int Open(int adapter, std::unique_ptr<II2cBus>* bus) = 0;
  // Holds adapter N against other processes, without waiting: shared among
  // holders that only read, `alone` for one that writes. 0 and *hold;
  // EWOULDBLOCK when another process's hold keeps this one out, with
  // *holder naming it ("1234 (quillon)") where the system tells; or the
  // errno value of the failure. A second hold of one process is another
  // holder too.
  virtual int Hold(int adapter, bool alone, std::unique_ptr<IAdapterHold>* hold, std::string* holder) = 0;
  // The device node of adapter N, for messages ("/dev/i2c-3").
  virtual std::string NodePath(int adapter) const = 0;
};

}  // namespace i2cdev
