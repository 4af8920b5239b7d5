#pragma once
#include <memory>

#include "platform/devenum.h"
#include "platform/i2cdev/services.h"

namespace i2cdev {

// A board's capture-filter object: its IKsControl reaches the adapter's bus.
// The board driver's own IDeviceInfoList does not exist here.
class CI2cFilter : public RefCounted<IBaseFilter> {
 public:
  CI2cFilter(int nAdapter, std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;

 private:
  int m_nAdapter;
  std::shared_ptr<const BusServices> m_pServices;
};

}  // namespace i2cdev
