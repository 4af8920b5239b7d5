// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "platform/devenum.h"
#include "platform/i2cdev/busclock.h"
#include "platform/i2cdev/choice.h"
#include "platform/i2cdev/i2cbus.h"

// Real boards on Linux: every I2C adapter of a PCI capture board that the
// kernel exposes through i2c-dev (or the one adapter the user names)
// becomes a capture device of the video category, and the board driver's
// requests become I2C transfers on it.
namespace i2cdev {

struct BusServices;

struct I2cDevOptions {
  std::string sysfsRoot = "/sys";
  std::string devRoot = "/dev";      // where the i2c-N nodes are
  AdapterChoice choice;              // which adapters are boards
  bool listAdapters = false;         // say on `errors` which adapters were considered and why one was left out
  std::shared_ptr<IBusClock> clock;  // of the acknowledge polling; null: the real one
  std::uint32_t boardPageBytes = 0;  // the board EEPROM's page; 0: from its size
  std::ostream* errors = nullptr;    // why a bus could not be opened; null: standard error.
                                     // Must outlive every object the runtime hands out.
  bool writes = true;                // the run may write: its adapters are held alone
  bool holdForRun = false;           // an adapter once held stays held while the runtime lives
};

class I2cDevRuntime : public IComRuntime {
 public:
  I2cDevRuntime(const I2cDevOptions& options, std::shared_ptr<II2cBusOpener> opener);
  HRESULT CoInitialize() override;
  bool Simulated() const override { return false; }
  // CLSID_SystemDeviceEnum as ICreateDevEnum; nothing else is registered.
  HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) override;

 private:
  std::shared_ptr<const BusServices> m_pServices;
};

// The runtime over the kernel's /dev/i2c-N nodes.
std::unique_ptr<IComRuntime> CreateI2cDevRuntime(const I2cDevOptions& options);

}  // namespace i2cdev
