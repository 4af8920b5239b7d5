// SPDX-License-Identifier: MIT
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "platform/devenum.h"
#include "platform/kscontrol.h"

// A record of every driver request, for a support case on real hardware.
// A traced backend wraps each control interface its filters hand out so
// that every KsProperty call reports its blocks and result. An untraced
// backend is not wrapped at all and pays nothing.
class IRequestTrace {
 public:
  virtual ~IRequestTrace() = default;
  // After the driver answered: the blocks as the caller sent them (read
  // buffers already filled). On the caller's thread; calls may overlap.
  virtual void OnRequest(IBaseFilter* filter, const void* property, std::uint32_t propertyLength, const void* data,
                         std::uint32_t dataLength, HRESULT result) = 0;
  // Discovery names each device's filter ("device 2") as it records it.
  virtual void NameFilter(IBaseFilter* filter, const std::string& device) { (void)filter, (void)device; }
};

// `backend` with its device enumeration wrapped down to the filters, whose
// control interfaces report every request to `trace`. The trace must
// outlive the runtime and every object it hands out.
std::shared_ptr<IComRuntime> TraceBackend(std::shared_ptr<IComRuntime> backend, IRequestTrace& trace);

// Tells the trace of a traced filter the name it knows the device by
// ("device 2"); a filter of an untraced backend ignores it.
void NameTracedFilter(IBaseFilter* filter, const std::string& device);

// One line for a request: the request kind, set, Id and Flags, its fields,
// the data moved in hexadecimal and the HRESULT.
std::string DescribeRequest(const void* property, std::uint32_t propertyLength, const void* data,
                            std::uint32_t dataLength, HRESULT result);

// Writes one line per request to a stream as it happens, with the time
// since the trace began and the device named for the filter ("?" when
// none was).
class CRequestTraceWriter : public IRequestTrace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  CRequestTraceWriter(std::ostream& out, Clock clock);

  void NameFilter(IBaseFilter* filter, const std::string& device) override;
  void OnRequest(IBaseFilter* filter, const void* property, std::uint32_t propertyLength, const void* data,
                 std::uint32_t dataLength, HRESULT result) override;
  // False once a line could not be written.
  bool Good();

 private:
  std::mutex m_lock;
  std::ostream& m_out;
  Clock m_clock;
  std::chrono::steady_clock::time_point m_start;
  std::map<IBaseFilter*, std::string> m_names;
};
