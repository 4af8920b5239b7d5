// SPDX-License-Identifier: MIT
#include "platform/proto/pointerfields.h"

#include <cstdint>

#include "platform/bytes.h"
#include "platform/proto/decode.h"

namespace proto {

// Lets Decode find the pointer fields: the resolver notes each one with its handle and address,
// and the blocks are rewritten only once the whole request has passed. A refused request keeps its
// handles.
HRESULT CPointerFields::ToAddresses(void* property, std::uint32_t propertyLength, void* data,
                                    std::uint32_t dataLength) {
  // Undoes an earlier translation before its saved values are replaced. The blocks of that call
  // must still exist, as this writes to them.
  Restore();
  std::vector<Field> fields;
  bool fits = true;
  const FieldResolver resolve = [&fields, &fits](std::uint8_t* field, std::uint32_t length) {
    const std::uint32_t handle = bytes::GetU32le(field);
    auto* memory = static_cast<std::uint8_t*>(bufferhandle::Resolve(handle, length));
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    // A field has 32 bits, so in a 64-bit process memory above 4 GB cannot be named in it and the
    // request is refused. The null of an empty transfer fits.
    fits = fits && address <= UINT32_MAX;
    fields.push_back({field, handle, static_cast<std::uint32_t>(address)});
    return memory;
  };
  Request request;
  if (Decode(property, propertyLength, data, dataLength, &request, resolve) != S_OK || !fits) return E_INVALIDARG;
  m_fields = std::move(fields);
  for (const Field& f : m_fields) bytes::PutU32le(f.at, f.after);
  return S_OK;
}

// The reverse of ToAddresses: each address found in a pointer field is registered for the length
// Decode asks for, and its handle takes its place in the block.
HRESULT CPointerFields::ToHandles(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength) {
  Restore();
  std::vector<Field> fields;
  std::vector<std::unique_ptr<bufferhandle::Scoped>> registered;
  const FieldResolver resolve = [&fields, &registered](std::uint8_t* field, std::uint32_t length) {
    const std::uint32_t address = bytes::GetU32le(field);
    auto* memory = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
    std::uint32_t handle = 0;
    // A null address stays handle 0, which Decode accepts only for a transfer of 0 bytes.
    if (memory) {
      registered.push_back(std::make_unique<bufferhandle::Scoped>(memory, length));
      handle = registered.back()->handle();
    }
    fields.push_back({field, address, handle});
    return memory;
  };
  Request request;
  if (Decode(property, propertyLength, data, dataLength, &request, resolve) != S_OK) return E_INVALIDARG;
  m_fields = std::move(fields);
  // Kept until Restore, for as long as the handles stand in the blocks; a refused request drops
  // its registrations with the local vector.
  m_registered = std::move(registered);
  for (const Field& f : m_fields) bytes::PutU32le(f.at, f.after);
  return S_OK;
}

void CPointerFields::Restore() {
  // The old values go back before the registrations are dropped, so no block is left naming a
  // handle that is gone. With no fields held this does nothing, so it can be called again.
  for (const Field& f : m_fields) bytes::PutU32le(f.at, f.before);
  m_fields.clear();
  m_registered.clear();
}

}  // namespace proto
