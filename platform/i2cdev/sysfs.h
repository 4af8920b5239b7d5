#pragma once
#include <string>
#include <vector>

// I2C adapters that a PCI device (a capture board's chip) registers with the
// kernel, as sysfs shows them.
namespace i2cdev {

struct PciAdapter {
  int nNumber = 0;                // N of i2c-N and /dev/i2c-N
  std::string strName;            // the adapter's name
  // Hexadecimal digits as the kernel gives them, without "0x".
  std::string strVendor;          // 4 digits
  std::string strDevice;          // 4 digits
  std::string strSubsysVendor;    // 4 digits
  std::string strSubsysDevice;    // 4 digits
  std::string strRevision = "00"; // 2 digits
};

// The adapters of <sysfsRoot>/bus/i2c/devices (or, on kernels without it,
// <sysfsRoot>/class/i2c-adapter) whose parent device carries PCI IDs, in
// adapter-number order. Adapters of other parents (a platform controller,
// an I2C multiplexer) are left out; a missing tree gives none.
std::vector<PciAdapter> FindPciAdapters(const std::string& sysfsRoot);

// "\\?\pci#ven_VVVV&dev_DDDD&subsys_SSSSVVVV&rev_RR#i2c-N#{video category}\global",
// the form in which the program reads the IDs of a capture device.
std::string DevicePath(const PciAdapter& adapter);

}  // namespace i2cdev
