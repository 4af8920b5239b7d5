// SPDX-License-Identifier: MIT
#include "driver/requesttrace.h"

#include <cstdio>

#include "platform/bytes.h"
#include "platform/com/guid.h"
#include "platform/proto/decode.h"

namespace {

// {D2E0C4A1-6B7F-4E43-9A55-3C1B8E2F7A90}: a traced filter, to be named.
const IID IID_ITracedFilter{0xD2E0C4A1, 0x6B7F, 0x4E43, {0x9A, 0x55, 0x3C, 0x1B, 0x8E, 0x2F, 0x7A, 0x90}};

// Lets NameTracedFilter find out through QueryInterface whether a filter is one of the wrappers
// here, without knowing its concrete type.
class ITracedFilter : public IUnknown {
 public:
  virtual void Name(const std::string& device) = 0;
};

// Forwards each request unchanged to the real control interface and reports it afterwards under
// the filter it was obtained from.
class CTracingKsControl : public RefCounted<IKsControl> {
 public:
  CTracingKsControl(IBaseFilter* filter, ComPtr<IKsControl> inner, IRequestTrace& trace)
      : m_pFilter(filter), m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IKsControl>(this, IID_IKsControl, iid, object);
  }
  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                     std::uint32_t* bytesReturned) override {
    // The driver must be called first: the trace needs the result and, for a read, the buffers the
    // driver has filled.
    const HRESULT result = m_inner->KsProperty(property, propertyLength, data, dataLength, bytesReturned);
    m_trace.OnRequest(m_pFilter, property, propertyLength, data, dataLength, result);
    return result;
  }

 private:
  // Not reference-counted. It serves as an identity for the trace and is not called through here.
  IBaseFilter* m_pFilter;
  ComPtr<IKsControl> m_inner;
  IRequestTrace& m_trace;
};

// A filter whose control interfaces are traced; every other interface is
// the backend's own.
class CTracingFilter : public RefCounted<IBaseFilter> {
 public:
  CTracingFilter(ComPtr<IBaseFilter> inner, IRequestTrace& trace) : m_inner(std::move(inner)), m_trace(trace) {}

  // Answers for itself on IUnknown and IBaseFilter, so a caller moving between those two stays on
  // the wrapper and its control requests are still traced.
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBaseFilter)
      return QuerySelf<IBaseFilter>(this, IID_IBaseFilter, iid, object);
    // CTracingFilter does not implement ITracedFilter itself, so a small helper is handed out that
    // keeps the filter alive while it is in use.
    if (iid == IID_ITracedFilter) {
      *object = new CNamer(ComPtr<CTracingFilter>::Share(this));
      return S_OK;
    }
    if (iid != IID_IKsControl) return m_inner->QueryInterface(iid, object);
    ComPtr<IKsControl> control;
    const HRESULT hr = m_inner->QueryInterface(IID_IKsControl, control.OutVoid());
    // Without a usable control interface there is nothing to wrap, so the backend's pointer and
    // code are passed on as they came.
    if (hr != S_OK || !control) {
      *object = control.Detach();
      return hr;
    }
    *object = static_cast<IKsControl*>(new CTracingKsControl(this, std::move(control), m_trace));
    return S_OK;
  }

 private:
  // Nested so that it can reach the filter's private trace.
  class CNamer : public RefCounted<ITracedFilter> {
   public:
    explicit CNamer(ComPtr<CTracingFilter> filter) : m_filter(std::move(filter)) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
      return QuerySelf<ITracedFilter>(this, IID_ITracedFilter, iid, object);
    }
    // Registers the name under the wrapper's address, the same pointer that CTracingKsControl
    // passes to OnRequest. Using the inner filter's address would make the later lookup miss.
    void Name(const std::string& device) override { m_filter->m_trace.NameFilter(m_filter.Get(), device); }

   private:
    ComPtr<CTracingFilter> m_filter;
  };

  ComPtr<IBaseFilter> m_inner;
  IRequestTrace& m_trace;
};

// Wraps the filter it binds to; property storage comes straight from the backend.
class CTracingMoniker : public RefCounted<IMoniker> {
 public:
  CTracingMoniker(ComPtr<IMoniker> inner, IRequestTrace& trace) : m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IMoniker>(this, IID_IUnknown, iid, object);
  }
  HRESULT BindToStorage(const IID& iid, void** object) override { return m_inner->BindToStorage(iid, object); }
  HRESULT BindToObject(const IID& iid, void** object) override {
    // Only a holder for whatever `iid` yields. The pointer is treated as an IBaseFilter just when
    // that is what the caller asked for.
    ComPtr<IBaseFilter> filter;
    const HRESULT hr = m_inner->BindToObject(iid, filter.OutVoid());
    // For another interface the pointer goes back unwrapped, since a filter wrapper in its place
    // would have the wrong type.
    if (hr != S_OK || !filter || iid != IID_IBaseFilter) {
      *object = filter.Detach();
      return hr;
    }
    *object = static_cast<IBaseFilter*>(new CTracingFilter(std::move(filter), m_trace));
    return S_OK;
  }

 private:
  ComPtr<IMoniker> m_inner;
  IRequestTrace& m_trace;
};

class CTracingEnumMoniker : public RefCounted<IEnumMoniker> {
 public:
  CTracingEnumMoniker(ComPtr<IEnumMoniker> inner, IRequestTrace& trace) : m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IEnumMoniker>(this, IID_IUnknown, iid, object);
  }
  HRESULT Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) override {
    // A local count is used because the caller may pass null for `fetched`, yet the loop has to
    // know how many entries to wrap.
    std::uint32_t got = 0;
    const HRESULT hr = m_inner->Next(count, monikers, &got);
    // Goes by the count and not by the result, so a partial batch is wrapped too: asked for 4 and
    // given 2, it replaces entries 0 and 1. The check against `count` keeps it inside the caller's
    // array. Each wrapper takes over the reference the backend returned.
    for (std::uint32_t i = 0; i < got && i < count; ++i)
      if (monikers[i]) monikers[i] = new CTracingMoniker(ComPtr<IMoniker>::Attach(monikers[i]), m_trace);
    if (fetched) *fetched = got;
    return hr;
  }
  HRESULT Reset() override { return m_inner->Reset(); }

 private:
  ComPtr<IEnumMoniker> m_inner;
  IRequestTrace& m_trace;
};

class CTracingDevEnum : public RefCounted<ICreateDevEnum> {
 public:
  CTracingDevEnum(ComPtr<ICreateDevEnum> inner, IRequestTrace& trace) : m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<ICreateDevEnum>(this, IID_ICreateDevEnum, iid, object);
  }
  HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t flags) override {
    ComPtr<IEnumMoniker> inner;
    // The pointer, not the result, decides whether to wrap, because an empty category is reported
    // with S_FALSE and a null enumerator. The caller gets both unchanged.
    const HRESULT hr = m_inner->CreateClassEnumerator(category, inner.Out(), flags);
    *enumerator = inner ? new CTracingEnumMoniker(std::move(inner), m_trace) : nullptr;
    return hr;
  }

 private:
  ComPtr<ICreateDevEnum> m_inner;
  IRequestTrace& m_trace;
};

// The entry to the chain of wrappers. Only object creation is changed; the other calls go straight
// to the backend, which this object helps keep alive.
class CTracingRuntime : public IComRuntime {
 public:
  CTracingRuntime(std::shared_ptr<IComRuntime> inner, IRequestTrace& trace)
      : m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT CoInitialize() override { return m_inner->CoInitialize(); }
  bool Simulated() const override { return m_inner->Simulated(); }
  IPause* VirtualTime() override { return m_inner->VirtualTime(); }
  HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) override {
    ComPtr<ICreateDevEnum> devEnum;
    const HRESULT hr = m_inner->CoCreateInstance(clsid, iid, devEnum.OutVoid());
    // Both the class and the interface must match before the pointer may be treated as a device
    // enumerator; anything else is returned unwrapped.
    if (hr != S_OK || !devEnum || clsid != CLSID_SystemDeviceEnum || iid != IID_ICreateDevEnum) {
      *object = devEnum.Detach();
      return hr;
    }
    *object = static_cast<ICreateDevEnum*>(new CTracingDevEnum(std::move(devEnum), m_trace));
    return S_OK;
  }

 private:
  std::shared_ptr<IComRuntime> m_inner;
  IRequestTrace& m_trace;
};

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  // Room for a space, two digits and the terminator. The first byte gets no space, so 0A FF
  // becomes "0a ff".
  char byte[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", bytes[i]);
    text += byte;
  }
  return text;
}

std::string Field(const char* name, std::uint32_t value) {
  // A 32-bit value takes at most 10 digits, which leaves room for names of up to 35 characters;
  // snprintf cuts longer text short.
  char text[48];
  std::snprintf(text, sizeof text, " %s=%u", name, value);
  return text;
}

// What the decoded fields say, with the bytes that moved.
std::string Fields(const proto::Request& r, HRESULT result) {
  std::string text;
  char device[16];
  switch (r.kind) {
    case proto::Kind::I2CRead:
    case proto::Kind::I2CWrite:
      std::snprintf(device, sizeof device, " device=0x%02X", r.deviceAddress);
      text += device;
      text += " subaddress=[" + HexBytes(r.address.data(), r.address.size()) + "]";
      break;
    case proto::Kind::BoardRead:
    case proto::Kind::BoardWrite:
      text += " address=[" + HexBytes(r.address.data(), r.address.size()) + "]";
      break;
    case proto::Kind::DeviceEnum:
      text += Field("enumdata", r.enumDataByte);
      break;
    case proto::Kind::FirmwareVersion:
    case proto::Kind::Malformed:
      break;
  }
  // Written data is shown whatever the result, since it is what the caller sent.
  if (r.writeBuffer) text += Field("write", r.writeLength) + " data=[" + HexBytes(r.writeBuffer, r.writeLength) + "]";
  // Read data, count and answer are shown only on S_OK, as the driver may not have filled them
  // otherwise. A failed 241-byte read shows just " read=241".
  const bool answered = result == S_OK;
  if (r.readBuffer)
    text += Field("read", r.readLength) + (answered ? " data=[" + HexBytes(r.readBuffer, r.readLength) + "]" : "");
  if (r.deviceCount && answered) text += Field("count", *r.deviceCount);
  if (r.answer && answered) text += " answer=[" + HexBytes(r.answer, 8) + "]";
  return text;
}

}  // namespace

// Nothing is wrapped yet beyond the runtime. Each wrapper makes the next when asked: device
// enumerator, enumerator, moniker, filter, then control interface.
std::shared_ptr<IComRuntime> TraceBackend(std::shared_ptr<IComRuntime> backend, IRequestTrace& trace) {
  return std::make_shared<CTracingRuntime>(std::move(backend), trace);
}

void NameTracedFilter(IBaseFilter* filter, const std::string& device) {
  ComPtr<ITracedFilter> traced;
  // The query succeeds only on a CTracingFilter, which answers with its CNamer; a null filter is
  // skipped.
  if (filter && filter->QueryInterface(IID_ITracedFilter, traced.OutVoid()) == S_OK && traced) traced->Name(device);
}

std::string DescribeRequest(const void* property, std::uint32_t propertyLength, const void* data,
                            std::uint32_t dataLength, HRESULT result) {
  const auto* header = static_cast<const std::uint8_t*>(property);
  std::string text;
  // 24 bytes cover the set, id and flags. Below that, reading them would run past the block, so
  // only the length is given.
  if (header && propertyLength >= 24) {
    // Taken from the raw bytes before decoding, so a request the decoder rejects still shows its
    // set, id and flags.
    text = GUID::FromBytes(header).ToString() + Field("id", bytes::GetU32le(header + 16)) +
           Field("flags", bytes::GetU32le(header + 20));
  } else {
    text = "short property block" + Field("length", propertyLength);
  }
  // After decoding, this refers to the caller's buffers, so the handles in the blocks must still
  // be registered. They are when OnRequest runs, inside the KsProperty call.
  proto::Request request;
  // The decoder only resolves the blocks' handles; it changes nothing.
  if (proto::Decode(const_cast<void*>(property), propertyLength, const_cast<void*>(data), dataLength, &request) ==
      S_OK) {
    text = std::string(proto::KindName(request.kind)) + " " + text + Fields(request, result);
  } else {
    // A request that does not decode has its whole property block dumped in hexadecimal, but only
    // the length of its data block.
    text = std::string(proto::KindName(proto::Kind::Malformed)) + " " + text + " property=[" +
           (header ? HexBytes(header, propertyLength) : "") + "]" + Field("datalength", dataLength);
  }
  char hr[24];
  // The cast to unsigned prints failure codes, which are negative, as eight digits: E_FAIL appears
  // as 0x80004005.
  std::snprintf(hr, sizeof hr, " hr=0x%08X", static_cast<unsigned>(result));
  return text + hr;
}

// The clock must be callable, because it is read at once for the start time. This relies on
// m_clock being declared before m_start; members are initialized in that order.
CRequestTraceWriter::CRequestTraceWriter(std::ostream& out, Clock clock)
    : m_out(out), m_clock(std::move(clock)), m_start(m_clock()) {}

void CRequestTraceWriter::NameFilter(IBaseFilter* filter, const std::string& device) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Naming a filter again replaces its earlier name, and later lines use the new one.
  m_names[filter] = device;
}

void CRequestTraceWriter::OnRequest(IBaseFilter* filter, const void* property, std::uint32_t propertyLength,
                                    const void* data, std::uint32_t dataLength, HRESULT result) {
  // Formatted before taking the lock, as it uses only the caller's blocks; overlapping requests
  // then wait for each other only to write.
  const std::string line = DescribeRequest(property, propertyLength, data, dataLength, result);
  std::lock_guard<std::mutex> lock(m_lock);
  const auto name = m_names.find(filter);
  // Read under the lock, so the times in the output follow the order of the lines while the clock
  // does not run backwards. It marks the moment of writing, after the driver answered.
  const double ms = std::chrono::duration<double, std::milli>(m_clock() - m_start).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", ms);
  // endl flushes after each line, so the record does not wait in the stream's buffer if the
  // program stops abruptly.
  m_out << time << " ms " << (name == m_names.end() ? "?" : name->second) << " " << line << std::endl;
}

bool CRequestTraceWriter::Good() {
  // Other threads may be writing, and the stream's state must not be read while they do.
  std::lock_guard<std::mutex> lock(m_lock);
  return m_out.good();
}
