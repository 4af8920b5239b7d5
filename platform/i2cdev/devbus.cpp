// SPDX-License-Identifier: MIT
#include "platform/i2cdev/devbus.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/i2cdev/nodehold.h"

namespace i2cdev {
namespace {

// Carries out II2cBus calls on an i2c-dev character device. The opener joins its root and the
// adapter number to a path, opens that node and gives the descriptor to a bus object, which owns
// it until it is destroyed. Calls on the bus become ioctls and report a failure as the errno
// value. Smbus also keeps state between calls, the device address last set on the descriptor. Hold
// does not use an opened bus: it passes the same path to HoldNode.
class CDevBus : public II2cBus {
 public:
  explicit CDevBus(int hDevice) : m_hDevice(hDevice) {}
  ~CDevBus() override { ::close(m_hDevice); }
  // A copy would close the same descriptor a second time, so the object cannot be copied.
  CDevBus(const CDevBus&) = delete;
  CDevBus& operator=(const CDevBus&) = delete;

  int Transfer(std::vector<i2c_msg>& messages) override {
    i2c_rdwr_ioctl_data transfer{messages.data(), static_cast<__u32>(messages.size())};
    const int done = ::ioctl(m_hDevice, I2C_RDWR, &transfer);
    if (done < 0) return errno;
    // The ioctl answers the number of messages carried out; fewer is a failure.
    return static_cast<std::size_t>(done) == messages.size() ? 0 : EIO;
  }

  int Functions(unsigned long* functions) override { return ::ioctl(m_hDevice, I2C_FUNCS, functions) < 0 ? errno : 0; }

  int Smbus(std::uint16_t address, std::uint8_t readWrite, std::uint8_t command, std::uint32_t size,
            i2c_smbus_data* data) override {
    // Not I2C_SLAVE_FORCE: a device a kernel driver has bound is left to it.
    if (address != m_nAddress) {
      if (::ioctl(m_hDevice, I2C_SLAVE, static_cast<unsigned long>(address)) < 0) return errno;
      // Remembered only after I2C_SLAVE has succeeded: an address refused with EBUSY is tried
      // again at the next call.
      m_nAddress = address;
    }
    i2c_smbus_ioctl_data transaction{readWrite, command, size, data};
    return ::ioctl(m_hDevice, I2C_SMBUS, &transaction) < 0 ? errno : 0;
  }

 private:
  int m_hDevice;
  // Wider than the 16-bit address argument, so ~0u equals no address and the first Smbus call
  // always sets one.
  unsigned m_nAddress = ~0u;  // the one I2C_SLAVE set; none yet
};

}  // namespace

CDevBusOpener::CDevBusOpener(std::string strDevRoot) : m_strDevRoot(std::move(strDevRoot)) {}

int CDevBusOpener::Open(int adapter, std::unique_ptr<II2cBus>* bus) {
  const int hDevice = ::open(NodePath(adapter).c_str(), O_RDWR | O_CLOEXEC);
  // On failure *bus is left as it was.
  if (hDevice < 0) return errno;
  *bus = std::make_unique<CDevBus>(hDevice);
  return 0;
}

int CDevBusOpener::Hold(int adapter, bool alone, std::unique_ptr<IAdapterHold>* hold, std::string* holder) {
  return HoldNode(NodePath(adapter), alone, hold, holder);
}

std::string CDevBusOpener::NodePath(int adapter) const { return m_strDevRoot + "/i2c-" + std::to_string(adapter); }

}  // namespace i2cdev
