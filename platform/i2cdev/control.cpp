// SPDX-License-Identifier: MIT
#include "platform/i2cdev/control.h"
#include "platform/com/com.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/i2cdev/chiptransfers.h"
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
    return Watch(messages.empty() ? 0 : messages.front().addr, m_bus.Transfer(messages));
  }
  int Functions(unsigned long* functions) override { return m_bus.Functions(functions); }
  int Smbus(std::uint16_t address, std::uint8_t readWrite, std::uint8_t command, std::uint32_t size,
            i2c_smbus_data* data) override {
    return Watch(address, m_bus.Smbus(address, readWrite, command, size, data));
  }
  void Forget() { m_nError = 0; }
  // "the transfer to 0x50 failed: reason", or empty when the last one went through.
  std::string Failure() const {
    if (m_nError == 0) return "";
    char address[8];
    std::snprintf(address, sizeof address, "0x%02X", m_nAddress);
    return std::string("the transfer to ") + address + " failed: " + std::strerror(m_nError);
  }

 private:
  int Watch(unsigned address, int error) {
    m_nAddress = address;
    m_nError = error;
    return error;
  }

  II2cBus& m_bus;
  int m_nError = 0;
  unsigned m_nAddress = 0;
};

}  // namespace

// The bus as the requests see it: watched, and carried by the transfers its
// adapter has.
struct CI2cKsControl::OpenedBus {
  std::shared_ptr<IAdapterHold> pHold;  // let go last, after the last page is stored
  std::unique_ptr<II2cBus> pBus;
  CWatchedBus watched;
  std::unique_ptr<IChipTransfers> pTransfers;
  explicit OpenedBus(std::unique_ptr<II2cBus> bus) : pBus(std::move(bus)), watched(*pBus) {}
};

CI2cKsControl::CI2cKsControl(int nAdapter, std::shared_ptr<const BusServices> pServices, std::uint32_t nBoardEepromSize)
    : m_nAdapter(nAdapter), m_pServices(std::move(pServices)) {
  m_boardEeprom = BoardEepromGeometry(nBoardEepromSize, m_pServices->nBoardPageBytes, &m_strBoardRefusal);
}

// The last page write is stored before the bus is let go; a chip that stays
// busy can only be reported here.
CI2cKsControl::~CI2cKsControl() {
  if (!m_pOpened) return;
  std::string why;
  if (SettleWrite(Access(), &why) != S_OK) {
    if (why.empty()) why = m_pOpened->watched.Failure();
    m_pServices->pOpenErrors->Failed(m_pServices->pOpener->NodePath(m_nAdapter), why);
  }
}

BusAccess CI2cKsControl::Access() {
  return BusAccess{*m_pOpened->pTransfers, *m_pServices->pClock, m_boardEeprom, m_strBoardRefusal, m_pending};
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
  m_pOpened->watched.Forget();
  hr = CarryOut(request, Access(), &why);
  if (why.empty() && hr != S_OK) why = m_pOpened->watched.Failure();
  if (!why.empty()) m_pServices->pOpenErrors->Failed(m_pServices->pOpener->NodePath(m_nAdapter), why);
  return hr;
}

HRESULT CI2cKsControl::OpenBus() {
  if (m_pOpened) return S_OK;
  std::unique_ptr<II2cBus> bus;
  int error = m_pServices->pOpener->Open(m_nAdapter, &bus);
  unsigned long functions = 0;
  // What the adapter can do is asked, and the adapter held, before anything is sent.
  if (error == 0 && bus) error = bus->Functions(&functions);
  std::shared_ptr<IAdapterHold> hold;
  std::string holder;
  if (error == 0 && bus)
    error =
        m_pServices->pHolds->Take(*m_pServices->pOpener, m_nAdapter, (functions & I2C_FUNC_I2C) != 0, &hold, &holder);
  if (error == 0 && bus) {
    m_pOpened = std::make_unique<OpenedBus>(std::move(bus));
    m_pOpened->pHold = std::move(hold);
    m_pOpened->pTransfers = ChipTransfersFor(m_pOpened->watched, functions);
    return S_OK;
  }
  const std::string node = m_pServices->pOpener->NodePath(m_nAdapter);
  if (error == EWOULDBLOCK) {
    m_pServices->pOpenErrors->Busy(node, holder);
    return E_BUSY;
  }
  m_pServices->pOpenErrors->OpenFailed(node, error);
  return HresultFromErrno(error);
}

}  // namespace i2cdev
