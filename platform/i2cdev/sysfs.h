// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

// The I2C adapters the kernel has registered, as sysfs shows them, with the
// PCI IDs of the device that registered each (a capture board's chip) where
// it is one.
namespace i2cdev {

struct I2cAdapter {
  int nNumber = 0;        // N of i2c-N and /dev/i2c-N
  std::string strName;    // the adapter's name, as i2cdetect -l shows it
  std::string strNotPci;  // why its parent gives no PCI IDs; empty: it does
  // Hexadecimal digits as the kernel gives them, without "0x".
  std::string strVendor = "0000";        // 4 digits
  std::string strDevice = "0000";        // 4 digits; the board's model, read as decimal text
  std::string strSubsysVendor = "0000";  // 4 digits
  std::string strSubsysDevice = "0000";  // 4 digits
  std::string strRevision = "00";        // 2 digits
};

// Every adapter of <sysfsRoot>/bus/i2c/devices (or, on kernels without it,
// <sysfsRoot>/class/i2c-adapter), in adapter-number order; a missing tree
// gives none. Adapters of other parents than a PCI device with subsystem IDs
// (a platform controller, an I2C multiplexer) carry the reason in strNotPci.
std::vector<I2cAdapter> FindAdapters(const std::string& sysfsRoot);

// "\\?\pci#ven_VVVV&dev_DDDD&subsys_SSSSVVVV&rev_RR#i2c-N#{video category}\global",
// the form in which the program reads the IDs of a capture device.
std::string DevicePath(const I2cAdapter& adapter);

}  // namespace i2cdev
