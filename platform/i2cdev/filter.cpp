#include "platform/com.h"
#include "platform/i2cdev/filter.h"

#include <utility>

#include "platform/i2cdev/control.h"
#include "platform/kscontrol.h"

namespace i2cdev {

CI2cFilter::CI2cFilter(int nAdapter, std::shared_ptr<const BusServices> pServices)
    : m_nAdapter(nAdapter), m_pServices(std::move(pServices)) {}

HRESULT CI2cFilter::QueryInterface(const IID& iid, void** object) {
  if (object && iid == IID_IKsControl) {
    *object = static_cast<IKsControl*>(new CI2cKsControl(m_nAdapter, m_pServices));
    return S_OK;
  }
  return QuerySelf<IBaseFilter>(this, IID_IBaseFilter, iid, object);
}

}  // namespace i2cdev
