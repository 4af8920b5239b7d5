#pragma once
#include <linux/i2c.h>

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
};

class II2cBusOpener {
 public:
  virtual ~II2cBusOpener() = default;
  // Opens adapter N: 0 and *bus, or the errno value of the failure.
  virtual int Open(int adapter, std::unique_ptr<II2cBus>* bus) = 0;
  // The device node of adapter N, for messages ("/dev/i2c-3").
  virtual std::string NodePath(int adapter) const = 0;
};

}  // namespace i2cdev
