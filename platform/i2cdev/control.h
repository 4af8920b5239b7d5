#pragma once
#include <memory>

#include "platform/i2cdev/services.h"
#include "platform/kscontrol.h"

namespace i2cdev {

// The driver channel of one adapter. The bus is opened at the first request
// and stays open while the interface is held (one operation), so a bus that
// vanished or a permission fixed in between counts at the next operation.
class CI2cKsControl : public RefCounted<IKsControl> {
 public:
  CI2cKsControl(int nAdapter, std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data,
                     std::uint32_t dataLength, std::uint32_t* bytesReturned) override;

 private:
  HRESULT OpenBus();

  int m_nAdapter;
  std::shared_ptr<const BusServices> m_pServices;
  std::unique_ptr<II2cBus> m_pBus;
};

}  // namespace i2cdev
