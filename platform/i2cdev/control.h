// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "platform/i2cdev/ackpoll.h"
#include "platform/i2cdev/geometry.h"
#include "platform/i2cdev/services.h"
#include "platform/i2cdev/translate.h"
#include "platform/kscontrol.h"

namespace i2cdev {

// The driver channel of one adapter. The bus is opened at the first request
// (and asked what it can do) and stays open while the interface is held
// (one operation), so a bus that vanished or a permission fixed in between
// counts at the next operation.
// The board EEPROM's size is the one set on the filter when the interface
// was taken.
class CI2cKsControl : public RefCounted<IKsControl> {
 public:
  CI2cKsControl(int nAdapter, std::shared_ptr<const BusServices> pServices, std::uint32_t nBoardEepromSize);
  ~CI2cKsControl() override;
  CI2cKsControl(const CI2cKsControl&) = delete;
  CI2cKsControl& operator=(const CI2cKsControl&) = delete;
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                     std::uint32_t* bytesReturned) override;

 private:
  struct OpenedBus;
  HRESULT OpenBus();
  BusAccess Access();

  int m_nAdapter;
  std::shared_ptr<const BusServices> m_pServices;
  std::unique_ptr<OpenedBus> m_pOpened;
  PendingWrite m_pending;
  std::string m_strBoardRefusal;
  EepromGeometry m_boardEeprom;
};

}  // namespace i2cdev
