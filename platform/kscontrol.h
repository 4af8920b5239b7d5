// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/com/com.h"

// {28F54685-06FD-11D2-B27A-00A0C9223196}
inline const IID IID_IKsControl{0x28F54685, 0x06FD, 0x11D2, {0xB2, 0x7A, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// The one channel to the board driver.
//
// KsProperty sends one property request and returns when the driver is done
// with every buffer of it. `property` is a block that starts with the 24-byte
// header (set GUID in its in-memory form, Id, Flags, all little-endian) and
// goes on with set-specific fields; `data` is the property data block. Both
// stay owned by the caller. Pointer fields inside the blocks are 32-bit
// buffer handles (platform/bufferhandle.h): the caller keeps each referenced
// buffer registered and alive until the call returns, and the driver touches
// nothing outside what is registered. The driver may write `data` (up to
// `dataLength`) and the buffers that the request names for reading into.
// `bytesReturned` may be null; callers never rely on it.
// Only S_OK means the request was carried out; S_FALSE and every other value
// mean that the caller may assume nothing about the buffers.
class IKsControl : public IUnknown {
 public:
  virtual HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                             std::uint32_t* bytesReturned) = 0;
};
