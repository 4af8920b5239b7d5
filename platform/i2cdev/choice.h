// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/i2cdev/sysfs.h"

// Which adapters become capture devices: by default those of PCI boards;
// one named adapter, whatever its parent, when the user names it.
namespace i2cdev {

struct AdapterChoice {
  // As --i2c-bus= gives it: "N", "/dev/i2c-N" or the adapter's name; empty:
  // every adapter whose parent gives PCI IDs.
  std::string strBus;
  // The board's PCI device ID ("5231") as --board= gives it, checked by the
  // caller; empty: the one of the adapter's PCI parent.
  std::string strBoard;
};

struct ConsideredAdapter {
  I2cAdapter adapter;
  std::string strBoard;    // the device ID it is listed with: --board= or the PCI parent's
  std::string strLeftOut;  // why it is not listed; empty: listed
};

// Every adapter with the verdict of `choice`, in the order given. A bus
// name that matches no adapter or several, or names one whose board is not
// known, leaves all out and says so in *error (else it is cleared).
std::vector<ConsideredAdapter> ConsiderAdapters(const std::vector<I2cAdapter>& adapters, const AdapterChoice& choice,
                                                std::string* error);

// One line for --list: `i2c-3 "Board I2C": board 5231 (PCI 1a2b:5231)` or
// `i2c-0 "21a0000.i2c": left out: ...`.
std::string DescribeAdapter(const ConsideredAdapter& considered);

}  // namespace i2cdev
