// SPDX-License-Identifier: MIT
#include "workflows/operationthread.h"

#include <thread>
#include <utility>

namespace {

// Runs a callable on its own std::thread, which starts during construction; the destructor goes
// through the same Join that callers use, because destroying a std::thread that is still joinable
// would terminate the program.
class OwnThread : public IOperationThread {
 public:
  explicit OwnThread(std::function<void()> body) : m_thread(std::move(body)) {}
  ~OwnThread() override { Join(); }
  OwnThread(const OwnThread&) = delete;
  OwnThread& operator=(const OwnThread&) = delete;
  void Join() override {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

}  // namespace

std::unique_ptr<IOperationThread> StartOwnThread(std::function<void()> body) {
  return std::make_unique<OwnThread>(std::move(body));
}
