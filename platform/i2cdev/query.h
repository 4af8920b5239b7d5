#pragma once
#include "platform/com.h"

namespace i2cdev {

// QueryInterface of an object that offers IUnknown and one interface of its own.
template <class Interface>
HRESULT QuerySelf(Interface* self, const IID& own, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid != IID_IUnknown && iid != own) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  self->AddRef();
  *object = self;
  return S_OK;
}

}  // namespace i2cdev
