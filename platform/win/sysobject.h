// SPDX-License-Identifier: MIT
#pragma once
#include <utility>

#include "platform/com/guid.h"
#include "platform/win/system.h"

namespace win {

// One reference to a system object, released with its holder.
class CSysObject {
 public:
  CSysObject() = default;
  explicit CSysObject(winsys::Object object) : m_object(object) {}
  CSysObject(CSysObject&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  CSysObject& operator=(CSysObject&& other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  CSysObject(const CSysObject&) = delete;
  CSysObject& operator=(const CSysObject&) = delete;
  ~CSysObject() { winsys::Release(m_object); }

  winsys::Object Get() const { return m_object; }
  winsys::Object* Out() { return &m_object; }

 private:
  winsys::Object m_object = nullptr;
};

// A GUID of ours in the form the system reads.
struct SysId {
  explicit SysId(const GUID& guid) {
    const auto bytes = guid.ToBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) id[i] = bytes[i];
  }
  winsys::Id id;
};

}  // namespace win
