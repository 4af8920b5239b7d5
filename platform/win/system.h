// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// The system's COM objects as the adapters see them, so that no adapter
// sees windows.h and no SDK-facing file sees our own COM names: an object
// is an opaque interface reference of the system's, a result is the
// HRESULT it gave, identifiers are the 16 bytes of their in-memory form.
namespace winsys {

using Object = void*;
using Code = std::int32_t;
using Id = std::uint8_t[16];

// The thread's first call of COM; the window's thread is an apartment of
// its own, any other joins the process's multithreaded one.
Code InitializeThread(bool windowThread);
// Every thread that calls an object below goes through this first.
void EnsureThread();

Code CreateInstance(const Id& clsid, const Id& iid, Object* object);
Code QueryInterface(Object object, const Id& iid, Object* out);
void Release(Object object);

Code CreateClassEnumerator(Object devEnum, const Id& category, std::uint32_t flags, Object* enumMoniker);
// S_OK and one moniker, or S_FALSE at the end.
Code NextMoniker(Object enumMoniker, Object* moniker);
Code ResetMonikers(Object enumMoniker);
Code BindToStorage(Object moniker, const Id& iid, Object* object);
Code BindToObject(Object moniker, const Id& iid, Object* object);
Code ReadText(Object propertyBag, const std::u16string& name, std::u16string* value);

Code KsProperty(Object ksControl, void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                std::uint32_t* bytesReturned);
Code GetEntries(Object deviceInfoList, std::uint32_t* count, std::uint32_t capacity, void* entries);

}  // namespace winsys
