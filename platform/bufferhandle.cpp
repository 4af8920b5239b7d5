// SPDX-License-Identifier: MIT
#include "platform/bufferhandle.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace bufferhandle {
namespace {

struct Entry {
  Handle handle;
  void* address;
  std::size_t length;
};

// A request registers two or three buffers at a time: a short vector,
// searched in place, allocates nothing once it has grown to them, which a
// map's node per registration would (on every request).
struct Registry {
  std::mutex lock;
  std::vector<Entry> entries;
  Handle next = 1;

  std::vector<Entry>::iterator Find(Handle handle) {
    return std::find_if(entries.begin(), entries.end(), [handle](const Entry& e) { return e.handle == handle; });
  }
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
  while (h == 0 || r.Find(h) != r.entries.end()) ++h;
  r.next = h + 1;
  r.entries.push_back(Entry{h, address, length});
  return h;
}

void Unregister(Handle handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.Find(handle);
  if (it == r.entries.end()) return;
  *it = r.entries.back();
  r.entries.pop_back();
}

void* Resolve(Handle handle, std::size_t length, std::size_t offset) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.Find(handle);
  if (it == r.entries.end()) return nullptr;
  const Entry& e = *it;
  if (offset > e.length || length > e.length - offset) return nullptr;
  return static_cast<std::uint8_t*>(e.address) + offset;
}

std::size_t LiveCount() {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.entries.size();
}

}  // namespace bufferhandle
