#include "driver/requesttrace.h"

#include <atomic>
#include <cstdio>

#include "platform/bytes.h"
#include "platform/guid.h"
#include "platform/proto/decode.h"

namespace {

std::atomic<IRequestTrace*> g_trace{nullptr};

class CTracingKsControl : public RefCounted<IKsControl> {
 public:
  CTracingKsControl(IBaseFilter* filter, ComPtr<IKsControl> inner, IRequestTrace& trace)
      : m_pFilter(filter), m_inner(std::move(inner)), m_trace(trace) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IKsControl>(this, IID_IKsControl, iid, object);
  }
  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                     std::uint32_t* bytesReturned) override {
    const HRESULT result = m_inner->KsProperty(property, propertyLength, data, dataLength, bytesReturned);
    m_trace.OnRequest(m_pFilter, property, propertyLength, data, dataLength, result);
    return result;
  }

 private:
  IBaseFilter* m_pFilter;
  ComPtr<IKsControl> m_inner;
  IRequestTrace& m_trace;
};

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  char byte[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", bytes[i]);
    text += byte;
  }
  return text;
}

std::string Field(const char* name, std::uint32_t value) {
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
  if (r.writeBuffer) text += Field("write", r.writeLength) + " data=[" + HexBytes(r.writeBuffer, r.writeLength) + "]";
  const bool answered = result == S_OK;
  if (r.readBuffer)
    text += Field("read", r.readLength) + (answered ? " data=[" + HexBytes(r.readBuffer, r.readLength) + "]" : "");
  if (r.deviceCount && answered) text += Field("count", *r.deviceCount);
  if (r.answer && answered) text += " answer=[" + HexBytes(r.answer, 8) + "]";
  return text;
}

}  // namespace

void SetRequestTrace(IRequestTrace* trace) { g_trace.store(trace); }

IRequestTrace* CurrentRequestTrace() { return g_trace.load(); }

ComPtr<IKsControl> TraceControl(IBaseFilter* filter, ComPtr<IKsControl> control) {
  IRequestTrace* trace = g_trace.load();
  if (!trace || !control) return control;
  return ComPtr<IKsControl>::Attach(new CTracingKsControl(filter, std::move(control), *trace));
}

std::string DescribeRequest(const void* property, std::uint32_t propertyLength, const void* data,
                            std::uint32_t dataLength, HRESULT result) {
  const auto* header = static_cast<const std::uint8_t*>(property);
  std::string text;
  if (header && propertyLength >= 24) {
    text = GUID::FromBytes(header).ToString() + Field("id", bytes::GetU32le(header + 16)) +
           Field("flags", bytes::GetU32le(header + 20));
  } else {
    text = "short property block" + Field("length", propertyLength);
  }
  proto::Request request;
  // The decoder only resolves the blocks' handles; it changes nothing.
  if (proto::Decode(const_cast<void*>(property), propertyLength, const_cast<void*>(data), dataLength, &request) ==
      S_OK) {
    text = std::string(proto::KindName(request.kind)) + " " + text + Fields(request, result);
  } else {
    text = std::string(proto::KindName(proto::Kind::Malformed)) + " " + text + " property=[" +
           (header ? HexBytes(header, propertyLength) : "") + "]" + Field("datalength", dataLength);
  }
  char hr[24];
  std::snprintf(hr, sizeof hr, " hr=0x%08X", static_cast<unsigned>(result));
  return text + hr;
}

CRequestTraceWriter::CRequestTraceWriter(std::ostream& out, Clock clock)
    : m_out(out), m_clock(std::move(clock)), m_start(m_clock()) {}

void CRequestTraceWriter::NameFilter(IBaseFilter* filter, const std::string& device) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_names[filter] = device;
}

void CRequestTraceWriter::OnRequest(IBaseFilter* filter, const void* property, std::uint32_t propertyLength,
                                    const void* data, std::uint32_t dataLength, HRESULT result) {
  const std::string line = DescribeRequest(property, propertyLength, data, dataLength, result);
  std::lock_guard<std::mutex> lock(m_lock);
  const auto name = m_names.find(filter);
  const double ms = std::chrono::duration<double, std::milli>(m_clock() - m_start).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", ms);
  m_out << time << " ms " << (name == m_names.end() ? "?" : name->second) << " " << line << std::endl;
}

bool CRequestTraceWriter::Good() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_out.good();
}
