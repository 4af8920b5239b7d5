// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/i2cdev/i2cbus.h"

namespace i2cdev {

// II2cBusOpener::Hold on the device node at `path`: an advisory lock
// (flock) on a descriptor of its own, as other tools that share a device
// node take one; the holders are named from /proc/locks.
int HoldNode(const std::string& path, bool alone, std::unique_ptr<IAdapterHold>* hold, std::string* holder);

}  // namespace i2cdev
