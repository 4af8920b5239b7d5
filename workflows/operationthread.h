// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>

// The thread one operation runs on.
class IOperationThread {
 public:
  virtual ~IOperationThread() = default;
  virtual void Join() = 0;
};

// `body` started at once on a thread of the standard library, joined at the
// latest when the result goes.
std::unique_ptr<IOperationThread> StartOwnThread(std::function<void()> body);
