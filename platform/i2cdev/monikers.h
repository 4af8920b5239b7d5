// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <vector>

#include "platform/devenum.h"
#include "platform/i2cdev/services.h"
#include "platform/i2cdev/sysfs.h"

namespace i2cdev {

// The system device enumerator: the video category lists the adapters that
// the choice takes among those sysfs shows at the time of the call; every
// other category is empty.
class CI2cDevEnum : public RefCounted<ICreateDevEnum> {
 public:
  explicit CI2cDevEnum(std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t flags) override;

 private:
  std::shared_ptr<const BusServices> m_pServices;
};

class CI2cEnumMoniker : public RefCounted<IEnumMoniker> {
 public:
  CI2cEnumMoniker(std::vector<I2cAdapter> adapters, std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) override;
  HRESULT Reset() override;

 private:
  std::vector<I2cAdapter> m_adapters;
  std::size_t m_nNext = 0;
  std::shared_ptr<const BusServices> m_pServices;
};

class CI2cMoniker : public RefCounted<IMoniker> {
 public:
  CI2cMoniker(I2cAdapter adapter, std::shared_ptr<const BusServices> pServices);
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT BindToStorage(const IID& iid, void** object) override;
  HRESULT BindToObject(const IID& iid, void** object) override;

 private:
  I2cAdapter m_adapter;
  std::shared_ptr<const BusServices> m_pServices;
};

}  // namespace i2cdev
