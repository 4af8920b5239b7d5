// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bufferhandle.h"
#include "platform/com/hresult.h"

namespace proto {

// The 4-byte pointer fields of one request, turned from buffer handles
// into the addresses a real driver reads (the program's side), or from
// addresses into handles for a model that resolves handles (a stand-in
// driver's side), for the length of one call. The blocks are changed in
// place; Restore, or the destructor, puts every field back as it was.
class CPointerFields {
 public:
  CPointerFields() = default;
  CPointerFields(const CPointerFields&) = delete;
  CPointerFields& operator=(const CPointerFields&) = delete;
  ~CPointerFields() { Restore(); }

  // E_INVALIDARG, and nothing changed, when the request is malformed, a
  // handle does not resolve within its registered length, or an address
  // does not fit 4 bytes: a pointer is never cut.
  HRESULT ToAddresses(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength);
  // Registers each addressed buffer, with the length the request gives it,
  // until Restore.
  HRESULT ToHandles(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength);
  void Restore();

 private:
  struct Field {
    std::uint8_t* at;
    std::uint32_t before;
    std::uint32_t after;
  };
  std::vector<Field> m_fields;
  std::vector<std::unique_ptr<bufferhandle::Scoped>> m_registered;
};

}  // namespace proto
