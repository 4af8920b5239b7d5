// SPDX-License-Identifier: MIT
#include <windows.h>
#include <dshow.h>
#include <ks.h>
#include <ksproxy.h>

#include <cstring>

#include "platform/win/system.h"
#include "platform/win/systemdeviceinfo.h"

namespace winsys {
namespace {

// Carries the winsys calls over to COM. A call on an object casts the opaque reference straight to
// the interface it needs, without asking the object, so the caller must pass a reference of just
// that interface. HRESULTs go back as they came, save that ReadText puts in a type error of its
// own. An object handed out carries a reference that the caller ends with Release. Ids are copied
// byte for byte into GUIDs.
GUID ToGuid(const Id& id) {
  GUID guid;
  std::memcpy(&guid, id, sizeof guid);
  return guid;
}

IUnknown* Unknown(Object object) { return static_cast<IUnknown*>(object); }

// CoUninitialize must match successful calls only. S_FALSE, COM already initialised in the same
// mode, counts as one; RPC_E_CHANGED_MODE, on a thread that is already an apartment, does not.
struct ThreadCom {
  HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ~ThreadCom() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
};

}  // namespace

// A window's thread has to come here before its first EnsureThread, which would make it
// multithreaded; a later request for the other kind fails with RPC_E_CHANGED_MODE.
Code InitializeThread(bool windowThread) {
  return CoInitializeEx(nullptr, windowThread ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED);
}

void EnsureThread() {
  // Once per thread, undone when the thread ends. A thread that initialised
  // itself before keeps its own kind: the call then changes nothing.
  thread_local ThreadCom com;
  (void)com;
}

Code CreateInstance(const Id& clsid, const Id& iid, Object* object) {
  const GUID c = ToGuid(clsid), i = ToGuid(iid);
  return CoCreateInstance(c, nullptr, CLSCTX_INPROC_SERVER, i, object);
}

Code QueryInterface(Object object, const Id& iid, Object* out) {
  const GUID i = ToGuid(iid);
  return Unknown(object)->QueryInterface(i, out);
}

void Release(Object object) {
  // Null is accepted, so a holder that was never filled or was moved from can still be destroyed.
  if (object) Unknown(object)->Release();
}

Code CreateClassEnumerator(Object devEnum, const Id& category, std::uint32_t flags, Object* enumMoniker) {
  const GUID c = ToGuid(category);
  IEnumMoniker* monikers = nullptr;
  // An empty category gives S_FALSE, which is a success code, and a null enumerator: test the
  // pointer as well as the result.
  const HRESULT result = static_cast<ICreateDevEnum*>(devEnum)->CreateClassEnumerator(c, &monikers, flags);
  *enumMoniker = monikers;
  return result;
}

Code NextMoniker(Object enumMoniker, Object* moniker) {
  IMoniker* next = nullptr;
  ULONG fetched = 0;
  const HRESULT result = static_cast<IEnumMoniker*>(enumMoniker)->Next(1, &next, &fetched);
  *moniker = fetched == 1 ? next : nullptr;
  return result;
}

Code ResetMonikers(Object enumMoniker) { return static_cast<IEnumMoniker*>(enumMoniker)->Reset(); }

Code BindToStorage(Object moniker, const Id& iid, Object* object) {
  const GUID i = ToGuid(iid);
  return static_cast<IMoniker*>(moniker)->BindToStorage(nullptr, nullptr, i, object);
}

Code BindToObject(Object moniker, const Id& iid, Object* object) {
  const GUID i = ToGuid(iid);
  return static_cast<IMoniker*>(moniker)->BindToObject(nullptr, nullptr, i, object);
}

Code ReadText(Object propertyBag, const std::u16string& name, std::u16string* value) {
  VARIANT text;
  VariantInit(&text);
  // The type set before the read asks the bag to convert the value to a string.
  V_VT(&text) = VT_BSTR;
  const std::wstring wide(name.begin(), name.end());
  HRESULT result = static_cast<IPropertyBag*>(propertyBag)->Read(wide.c_str(), &text, nullptr);
  if (SUCCEEDED(result) && V_VT(&text) != VT_BSTR) result = DISP_E_TYPEMISMATCH;
  if (SUCCEEDED(result)) {
    // A null BSTR is a valid empty string: its length is 0, so the value becomes empty.
    const BSTR bstr = V_BSTR(&text);
    value->assign(bstr, bstr + SysStringLen(bstr));
  }
  // Frees the string the bag allocated, hence only after the copy above.
  VariantClear(&text);
  return result;
}

Code KsProperty(Object ksControl, void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                std::uint32_t* bytesReturned) {
  ULONG returned = 0;
  const HRESULT result = static_cast<IKsControl*>(ksControl)->KsProperty(static_cast<PKSPROPERTY>(property),
                                                                         propertyLength, data, dataLength, &returned);
  if (bytesReturned) *bytesReturned = returned;
  return result;
}

Code GetEntries(Object deviceInfoList, std::uint32_t* count, std::uint32_t capacity, void* entries) {
  ULONG filled = 0;
  const HRESULT result = static_cast<ISystemDeviceInfoList*>(deviceInfoList)->GetEntries(&filled, capacity, entries);
  if (count) *count = filled;
  return result;
}

}  // namespace winsys
