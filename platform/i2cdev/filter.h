// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <memory>

#include "platform/devenum.h"
#include "platform/i2cdev/services.h"

namespace i2cdev {

// A board's capture-filter object: its IKsControl reaches the adapter's bus,
// its IBoardEepromSize takes the board EEPROM's size for the control
// interfaces taken after it, and its IChannelLimits tells the operations
// what the bus carries. The board driver's own IDeviceInfoList does not
// exist here.
class CI2cFilter : public RefCounted<IBaseFilter> {
 public:
  CI2cFilter(int nAdapter, std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;

 private:
  int m_nAdapter;
  std::shared_ptr<const BusServices> m_pServices;
  std::shared_ptr<std::atomic<std::uint32_t>> m_pBoardEepromSize;
};

}  // namespace i2cdev
