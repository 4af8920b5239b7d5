#include "platform/com.h"
#include "platform/i2cdev/control.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/i2cdev/translate.h"
#include "platform/proto/decode.h"

namespace i2cdev {
namespace {

// Keeps the outcome of the last transfer, so that a request that failed on
// the bus can say where and why.
class CWatchedBus : public II2cBus {
 public:
  explicit CWatchedBus(II2cBus& bus) : m_bus(bus) {}
  int Transfer(std::vector<i2c_msg>& messages) override {
    m_nError = m_bus.Transfer(messages);
    m_nAddress = messages.empty() ? 0 : messages.front().addr;
    return m_nError;
  }
  // "the transfer to 0x50 failed: reason", or empty when the last one went through.
  std::string Failure() const {
    if (m_nError == 0) return "";
    char address[8];
    std::snprintf(address, sizeof address, "0x%02X", m_nAddress);
    return std::string("the transfer to ") + address + " failed: " + std::strerror(m_nError);
  }

 private:
  II2cBus& m_bus;
  int m_nError = 0;
  unsigned m_nAddress = 0;
};

}  // namespace

CI2cKsControl::CI2cKsControl(int nAdapter, std::shared_ptr<const BusServices> pServices, std::uint32_t nBoardEepromSize)
    : m_nAdapter(nAdapter), m_pServices(std::move(pServices)) {
  m_boardEeprom = BoardEepromGeometry(nBoardEepromSize, m_pServices->nBoardPageBytes, &m_strBoardRefusal);
}

HRESULT CI2cKsControl::QueryInterface(const IID& iid, void** object) {
  return QuerySelf<IKsControl>(this, IID_IKsControl, iid, object);
}

HRESULT CI2cKsControl::KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                                  std::uint32_t* bytesReturned) {
  if (bytesReturned) *bytesReturned = 0;
  proto::Request request;
  HRESULT hr = proto::Decode(property, propertyLength, data, dataLength, &request);
  if (hr != S_OK) return hr;
  if (request.kind == proto::Kind::FirmwareVersion) return E_NOTIMPL;  // no bus needed to know
  hr = OpenBus();
  if (hr != S_OK) return hr;
  std::string why;
  CWatchedBus bus(*m_pBus);
  hr = CarryOut(request, BusAccess{bus, *m_pServices->pClock, m_boardEeprom, m_strBoardRefusal}, &why);
  if (why.empty() && hr != S_OK) why = bus.Failure();
  if (!why.empty()) m_pServices->pOpenErrors->Failed(m_pServices->pOpener->NodePath(m_nAdapter), why);
  return hr;
}

HRESULT CI2cKsControl::OpenBus() {
  if (m_pBus) return S_OK;
  const int error = m_pServices->pOpener->Open(m_nAdapter, &m_pBus);
  if (error == 0 && m_pBus) return S_OK;
  m_pBus.reset();
  m_pServices->pOpenErrors->OpenFailed(m_pServices->pOpener->NodePath(m_nAdapter), error);
  return HresultFromErrno(error);
}

}  // namespace i2cdev
