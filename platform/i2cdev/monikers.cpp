// SPDX-License-Identifier: MIT
#include "platform/i2cdev/monikers.h"
#include "platform/com/com.h"

#include <utility>

#include "platform/com/devicepropertybag.h"
#include "platform/i2cdev/choice.h"
#include "platform/i2cdev/filter.h"

namespace i2cdev {

// Leads from the device enumerator to a filter for one adapter. CreateClassEnumerator looks
// through sysfs, applies the choice and freezes the accepted adapters in a list; the enumerator
// walks that list and makes a moniker for each entry, and the moniker yields either a property bag
// with name and path or a new filter. The BusServices are shared along the whole chain. No bus is
// opened on the way.
CI2cDevEnum::CI2cDevEnum(std::shared_ptr<const BusServices> pServices) : m_pServices(std::move(pServices)) {}

HRESULT CI2cDevEnum::QueryInterface(const IID& iid, void** object) {
  return QuerySelf<ICreateDevEnum>(this, IID_ICreateDevEnum, iid, object);
}

HRESULT CI2cDevEnum::CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t /*flags*/) {
  if (!enumerator) return E_POINTER;
  *enumerator = nullptr;
  // S_FALSE with a null enumerator means an empty category and is no failure, so callers have to
  // test the pointer or compare with S_OK.
  if (category != KSCATEGORY_VIDEO) return S_FALSE;
  std::string error;
  const std::vector<ConsideredAdapter> considered =
      ConsiderAdapters(FindAdapters(m_pServices->strSysfsRoot), m_pServices->choice, &error);
  // An error in the choice is reported but does not end the call: whatever adapters were accepted
  // are still listed.
  if (!error.empty()) m_pServices->pOpenErrors->SayOnce(error);
  if (m_pServices->bListAdapters && considered.empty())
    m_pServices->pOpenErrors->SayOnce("the system shows no I2C adapter");
  std::vector<I2cAdapter> adapters;
  for (const ConsideredAdapter& c : considered) {
    if (m_pServices->bListAdapters) m_pServices->pOpenErrors->SayOnce(DescribeAdapter(c));
    if (!c.strLeftOut.empty()) continue;
    adapters.push_back(c.adapter);
    // Only the copy in this list gets the board as its strDevice, which the moniker later hands to
    // DevicePath.
    adapters.back().strDevice = c.strBoard;
  }
  if (adapters.empty()) return S_FALSE;
  *enumerator = new CI2cEnumMoniker(std::move(adapters), m_pServices);
  return S_OK;
}

CI2cEnumMoniker::CI2cEnumMoniker(std::vector<I2cAdapter> adapters, std::shared_ptr<const BusServices> pServices)
    : m_adapters(std::move(adapters)), m_pServices(std::move(pServices)) {}

HRESULT CI2cEnumMoniker::QueryInterface(const IID& iid, void** object) {
  // IID_IUnknown also stands in for the object's own interface, so this is the one id it answers
  // to.
  return QuerySelf<IEnumMoniker>(this, IID_IUnknown, iid, object);
}

HRESULT CI2cEnumMoniker::Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) {
  if (!monikers) return E_POINTER;
  std::uint32_t given = 0;
  // With three adapters and a count of 2, the first call gives two monikers and S_OK, the second
  // gives one and S_FALSE. Entries past the number given are not written.
  for (; given < count && m_nNext < m_adapters.size(); ++given, ++m_nNext) {
    monikers[given] = new CI2cMoniker(m_adapters[m_nNext], m_pServices);
  }
  if (fetched) *fetched = given;
  return given == count ? S_OK : S_FALSE;
}

HRESULT CI2cEnumMoniker::Reset() {
  // Starts again on the same list; sysfs is not read anew, so an adapter added since needs a new
  // enumerator.
  m_nNext = 0;
  return S_OK;
}

CI2cMoniker::CI2cMoniker(I2cAdapter adapter, std::shared_ptr<const BusServices> pServices)
    : m_adapter(std::move(adapter)), m_pServices(std::move(pServices)) {}

HRESULT CI2cMoniker::QueryInterface(const IID& iid, void** object) {
  return QuerySelf<IMoniker>(this, IID_IUnknown, iid, object);
}

HRESULT CI2cMoniker::BindToStorage(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IPropertyBag) return E_NOINTERFACE;
  *object = static_cast<IPropertyBag*>(new CDevicePropertyBag(m_adapter.strName, DevicePath(m_adapter)));
  return S_OK;
}

// Each call makes a filter with its own board EEPROM size, so a size set on one filter is not seen
// by another bound from the same moniker.
HRESULT CI2cMoniker::BindToObject(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IBaseFilter) return E_NOINTERFACE;
  *object = static_cast<IBaseFilter*>(new CI2cFilter(m_adapter.nNumber, m_pServices));
  return S_OK;
}

}  // namespace i2cdev
