// SPDX-License-Identifier: MIT
#include "platform/bufferhandle.h"

#include <mutex>
#include <unordered_map>

namespace bufferhandle {
namespace {

struct Entry {
  void* address;
  std::size_t length;
};

struct Registry {
  std::mutex lock;
  std::unordered_map<Handle, Entry> entries;
  Handle next = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Handle Register(void* address, std::size_t length) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  Handle h = r.next;
  // Skip 0 and handles still in use after a wrap.
  while (h == 0 || r.entries.count(h)) ++h;
  r.next = h + 1;
  r.entries[h] = Entry{address, length};
  return h;
}

void Unregister(Handle handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.entries.erase(handle);
}

void* Resolve(Handle handle, std::size_t length, std::size_t offset) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.entries.find(handle);
  if (it == r.entries.end()) return nullptr;
  const Entry& e = it->second;
  if (offset > e.length || length > e.length - offset) return nullptr;
  return static_cast<std::uint8_t*>(e.address) + offset;
}

std::size_t LiveCount() {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.entries.size();
}

}  // namespace bufferhandle
