// SPDX-License-Identifier: MIT
#include "platform/i2cdev/runtime.h"

#include <iostream>
#include <utility>

#include "platform/i2cdev/devbus.h"
#include "platform/i2cdev/monikers.h"
#include "platform/i2cdev/services.h"

namespace i2cdev {

// Sets up the services that all objects of one run share, and starts the chain that reaches them.
// The constructor fills a BusServices from the options and then keeps it; CoCreateInstance passes
// it to a device enumerator, the one class offered. The opener comes from outside, so another kind
// of bus can be put in place of the device nodes.
I2cDevRuntime::I2cDevRuntime(const I2cDevOptions& options, std::shared_ptr<II2cBusOpener> opener) {
  auto services = std::make_shared<BusServices>();
  services->strSysfsRoot = options.sysfsRoot;
  services->choice = options.choice;
  services->bListAdapters = options.listAdapters;
  services->pOpener = std::move(opener);
  services->pClock = options.clock ? options.clock : std::make_shared<RealBusClock>();
  services->nBoardPageBytes = options.boardPageBytes;
  // The log keeps a reference to the stream, so options.errors must outlive every object that
  // shares these services.
  services->pOpenErrors = std::make_shared<COpenErrorLog>(options.errors ? *options.errors : std::cerr);
  services->pHolds = std::make_shared<CAdapterHolds>(options.writes, options.holdForRun);
  m_pServices = std::move(services);
}

HRESULT I2cDevRuntime::CoInitialize() { return S_OK; }

HRESULT I2cDevRuntime::CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_SystemDeviceEnum) return E_NOINTERFACE;
  // Attach takes over the reference from creation and QueryInterface adds the caller's. If the
  // interface is refused, the enumerator is released on return.
  auto devEnum = ComPtr<CI2cDevEnum>::Attach(new CI2cDevEnum(m_pServices));
  return devEnum->QueryInterface(iid, object);
}

std::unique_ptr<IComRuntime> CreateI2cDevRuntime(const I2cDevOptions& options) {
  return std::make_unique<I2cDevRuntime>(options, std::make_shared<CDevBusOpener>(options.devRoot));
}

}  // namespace i2cdev
