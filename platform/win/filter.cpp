// SPDX-License-Identifier: MIT
#include "platform/win/filter.h"

#include "platform/kscontrol.h"
#include "platform/proto/pointerfields.h"

namespace win {
namespace {

// Wraps the system's filter and its two driver interfaces in objects of the program's own
// interfaces. A query on the filter adapter asks the system for the interface and hands the result
// to a new adapter, which owns it from then on. Calls into the system are preceded by
// EnsureThread.
class CKsControlAdapter final : public RefCounted<IKsControl> {
 public:
  explicit CKsControlAdapter(CSysObject control) : m_control(std::move(control)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IKsControl>(this, IID_IKsControl, iid, object);
  }
  // The driver reads and writes the buffers the request names by their
  // addresses; the caller's blocks hold buffer handles before and after.
  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                     std::uint32_t* bytesReturned) override {
    winsys::EnsureThread();
    // The blocks must hold addresses while the driver runs, so `fields` stays in scope across the
    // call. If resolving gives anything but S_OK, the driver never sees the request.
    proto::CPointerFields fields;
    const HRESULT resolved = fields.ToAddresses(property, propertyLength, data, dataLength);
    if (resolved != S_OK) return resolved;
    return winsys::KsProperty(m_control.Get(), property, propertyLength, data, dataLength, bytesReturned);
  }

 private:
  CSysObject m_control;
};

class CDeviceInfoListAdapter final : public RefCounted<IDeviceInfoList> {
 public:
  explicit CDeviceInfoListAdapter(CSysObject list) : m_list(std::move(list)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IDeviceInfoList>(this, IID_IDeviceInfoList, iid, object);
  }
  HRESULT GetEntries(std::uint32_t* count, std::uint32_t capacity, DeviceInfoEntry* entries) override {
    winsys::EnsureThread();
    // The caller's array goes to the driver as it is, without conversion, so a change in the
    // entry's size must stop the build.
    static_assert(sizeof(DeviceInfoEntry) == 36, "the driver's entries are 36 bytes each");
    return winsys::GetEntries(m_list.Get(), count, capacity, entries);
  }

 private:
  CSysObject m_list;
};

class CFilterAdapter final : public RefCounted<IBaseFilter> {
 public:
  explicit CFilterAdapter(CSysObject filter) : m_filter(std::move(filter)) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Answered by the adapter itself, so the system's own filter pointer never reaches the caller.
    if (iid == IID_IUnknown || iid == IID_IBaseFilter)
      return QuerySelf<IBaseFilter>(this, IID_IBaseFilter, iid, object);
    // Refused before asking the system, because there is no adapter to wrap any other interface.
    if (iid != IID_IKsControl && iid != IID_IDeviceInfoList) return E_NOINTERFACE;
    winsys::EnsureThread();
    CSysObject own;
    const HRESULT result = winsys::QueryInterface(m_filter.Get(), SysId(iid).id, own.Out());
    // A success code other than S_OK, or S_OK without an object, becomes E_NOINTERFACE. A caller
    // that sees success can therefore rely on *object being set.
    if (result != S_OK || !own.Get()) return FAILED(result) ? result : E_NOINTERFACE;
    if (iid == IID_IKsControl) {
      *object = static_cast<IKsControl*>(new CKsControlAdapter(std::move(own)));
    } else {
      *object = static_cast<IDeviceInfoList*>(new CDeviceInfoListAdapter(std::move(own)));
    }
    return S_OK;
  }

 private:
  CSysObject m_filter;
};

}  // namespace

IBaseFilter* NewFilter(CSysObject filter) { return new CFilterAdapter(std::move(filter)); }

}  // namespace win
