// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>

// Request blocks carry 4-byte pointer fields, and a 64-bit address does not
// fit. The caller registers each buffer for the length of one call and puts
// the 32-bit handle in the field; the driver resolves the handle and is given
// memory only within the registered length. Handle 0 stands for "no buffer".
namespace bufferhandle {

using Handle = std::uint32_t;

// Registers [address, address + length) and returns its handle. Thread-safe.
Handle Register(void* address, std::size_t length);
void Unregister(Handle handle);

// The memory [offset, offset + length) of a registered buffer, or null when
// the handle is unknown or the range passes the registered length.
void* Resolve(Handle handle, std::size_t length, std::size_t offset = 0);

// Number of buffers currently registered; a finished request leaves none.
std::size_t LiveCount();

// One registration for the life of the object.
class Scoped {
 public:
  Scoped(void* address, std::size_t length) : m_handle(address ? Register(address, length) : 0) {}
  Scoped(const void* address, std::size_t length) : Scoped(const_cast<void*>(address), length) {}
  ~Scoped() {
    if (m_handle) Unregister(m_handle);
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  Handle handle() const { return m_handle; }

 private:
  Handle m_handle;
};

}  // namespace bufferhandle
