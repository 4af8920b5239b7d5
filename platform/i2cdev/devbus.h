// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/i2cdev/i2cbus.h"

namespace i2cdev {

// The kernel's i2c-dev character devices, <devRoot>/i2c-N.
class CDevBusOpener : public II2cBusOpener {
 public:
  explicit CDevBusOpener(std::string strDevRoot);
  int Open(int adapter, std::unique_ptr<II2cBus>* bus) override;
  int Hold(int adapter, bool alone, std::unique_ptr<IAdapterHold>* hold, std::string* holder) override;
  std::string NodePath(int adapter) const override;

 private:
  // Without a slash at the end, since NodePath adds "/i2c-" and the number: "/dev" and 3 give
  // "/dev/i2c-3".
  std::string m_strDevRoot;
};

}  // namespace i2cdev
