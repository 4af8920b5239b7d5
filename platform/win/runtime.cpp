// SPDX-License-Identifier: MIT
#include "platform/win/runtime.h"

#include "platform/win/filter.h"
#include "platform/win/sysobject.h"

namespace win {
namespace {

// Puts the system's device enumeration behind the program's own interfaces. The runtime creates
// the device enumerator, which gives an enumerator of one category, whose monikers lead to a
// property bag or a filter. At each step the system's object is moved into a new adapter that owns
// it, so callers hold adapters and not system pointers. Methods that reach the system through
// those objects call EnsureThread first.
class CPropertyBagAdapter final : public RefCounted<IPropertyBag> {
 public:
  explicit CPropertyBagAdapter(CSysObject bag) : m_bag(std::move(bag)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IPropertyBag>(this, IID_IPropertyBag, iid, object);
  }
  HRESULT Read(const std::u16string& name, std::u16string* value) override {
    if (!value) return E_POINTER;
    winsys::EnsureThread();
    return winsys::ReadText(m_bag.Get(), name, value);
  }

 private:
  CSysObject m_bag;
};

class CMonikerAdapter final : public RefCounted<IMoniker> {
 public:
  explicit CMonikerAdapter(CSysObject moniker) : m_moniker(std::move(moniker)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    // No identifier of ours names the moniker itself.
    return QuerySelf<IMoniker>(this, IID_IUnknown, iid, object);
  }
  HRESULT BindToStorage(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IPropertyBag) return E_NOINTERFACE;
    winsys::EnsureThread();
    CSysObject bag;
    const HRESULT result = winsys::BindToStorage(m_moniker.Get(), SysId(iid).id, bag.Out());
    // Failures pass through unchanged, and a success without an object becomes E_FAIL, so no null
    // bag is ever wrapped.
    if (FAILED(result) || !bag.Get()) return FAILED(result) ? result : E_FAIL;
    *object = static_cast<IPropertyBag*>(new CPropertyBagAdapter(std::move(bag)));
    // Returns the system's own success code, which need not be S_OK; callers should test it with
    // FAILED().
    return result;
  }
  HRESULT BindToObject(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // NewFilter returns an IBaseFilter, so that is the only identifier accepted. Even IID_IUnknown
    // is refused here, and other interfaces must be queried from the filter afterwards.
    if (iid != IID_IBaseFilter) return E_NOINTERFACE;
    winsys::EnsureThread();
    CSysObject filter;
    const HRESULT result = winsys::BindToObject(m_moniker.Get(), SysId(iid).id, filter.Out());
    if (FAILED(result) || !filter.Get()) return FAILED(result) ? result : E_FAIL;
    *object = NewFilter(std::move(filter));
    return result;
  }

 private:
  CSysObject m_moniker;
};

class CEnumMonikerAdapter final : public RefCounted<IEnumMoniker> {
 public:
  explicit CEnumMonikerAdapter(CSysObject monikers) : m_monikers(std::move(monikers)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IEnumMoniker>(this, IID_IUnknown, iid, object);
  }
  HRESULT Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) override {
    // A null array is refused even when the count is 0.
    if (!monikers) return E_POINTER;
    winsys::EnsureThread();
    std::uint32_t n = 0;
    HRESULT result = S_OK;
    while (n < count) {
      // A new holder for each round: its object is moved into the adapter, and whatever is left in
      // it is released when the round ends.
      CSysObject next;
      result = winsys::NextMoniker(m_monikers.Get(), next.Out());
      // Stops at the end of the list, at a failure, or at a success that brought no object.
      // Monikers stored before that stay with the caller.
      if (result != S_OK || !next.Get()) break;
      monikers[n++] = new CMonikerAdapter(std::move(next));
    }
    if (fetched) *fetched = n;
    // With a count of 4 and two devices, the caller gets two monikers, *fetched is 2 and the
    // result is S_FALSE. If the third fetch fails instead, that failure is returned, yet the two
    // monikers are still there and must be released.
    return n == count ? S_OK : (FAILED(result) ? result : S_FALSE);
  }
  HRESULT Reset() override {
    winsys::EnsureThread();
    // Moves only the system's position; monikers already handed out hold their own objects and
    // stay usable.
    return winsys::ResetMonikers(m_monikers.Get());
  }

 private:
  CSysObject m_monikers;
};

class CDevEnumAdapter final : public RefCounted<ICreateDevEnum> {
 public:
  explicit CDevEnumAdapter(CSysObject devEnum) : m_devEnum(std::move(devEnum)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<ICreateDevEnum>(this, IID_ICreateDevEnum, iid, object);
  }
  HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t flags) override {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    winsys::EnsureThread();
    CSysObject monikers;
    const HRESULT result = winsys::CreateClassEnumerator(m_devEnum.Get(), SysId(category).id, flags, monikers.Out());
    // S_FALSE: a category without devices, and no enumerator.
    if (result == S_OK && monikers.Get()) *enumerator = new CEnumMonikerAdapter(std::move(monikers));
    // Returned unchanged, so S_FALSE reaches the caller with a null enumerator. FAILED() alone
    // does not reveal that case.
    return result;
  }

 private:
  CSysObject m_devEnum;
};

class CKsRuntime final : public IComRuntime {
 public:
  HRESULT CoInitialize() override { return winsys::InitializeThread(true); }
  bool Simulated() const override { return false; }
  HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The one object the program creates.
    if (clsid != CLSID_SystemDeviceEnum) return static_cast<HRESULT>(0x80040154u);  // REGDB_E_CLASSNOTREG
    // The result is always wrapped as ICreateDevEnum, so another identifier must be refused before
    // the system creates anything.
    if (iid != IID_ICreateDevEnum) return E_NOINTERFACE;
    winsys::EnsureThread();
    CSysObject devEnum;
    const HRESULT result = winsys::CreateInstance(SysId(clsid).id, SysId(iid).id, devEnum.Out());
    // Guards the adapter against a null object, as a success code alone does not prove that one
    // was delivered.
    if (FAILED(result) || !devEnum.Get()) return FAILED(result) ? result : E_FAIL;
    *object = static_cast<ICreateDevEnum*>(new CDevEnumAdapter(std::move(devEnum)));
    return result;
  }
};

}  // namespace

std::unique_ptr<IComRuntime> CreateKsRuntime(std::string* error) {
  // Tested at run time, so a 64-bit program still builds and can tell the user why this backend is
  // not available. Pointers of 8 bytes end here with a null result, and pointers of 4 bytes go on.
  if (sizeof(void*) != 4) {
    *error =
        "--backend=ks: the board driver's requests carry 4-byte addresses; this 64-bit program cannot give "
        "them. Use the 32-bit program (the i686 build) for the driver.";
    return nullptr;
  }
  return std::make_unique<CKsRuntime>();
}

}  // namespace win
