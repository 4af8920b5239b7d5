// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/i2cdev/busclock.h"
#include "platform/i2cdev/choice.h"
#include "platform/i2cdev/errors.h"
#include "platform/i2cdev/holds.h"
#include "platform/i2cdev/i2cbus.h"

namespace i2cdev {

// What every object of the runtime shares; held by each of them, so that a
// filter kept after the runtime is gone still works.
struct BusServices {
  std::string strSysfsRoot;
  AdapterChoice choice;
  bool bListAdapters = false;  // say of every adapter considered whether it is listed, and why not
  std::shared_ptr<II2cBusOpener> pOpener;
  std::shared_ptr<IBusClock> pClock;
  std::uint32_t nBoardPageBytes = 0;  // 0: from the board EEPROM's size
  std::shared_ptr<COpenErrorLog> pOpenErrors;
  std::shared_ptr<CAdapterHolds> pHolds;
};

}  // namespace i2cdev
