// SPDX-License-Identifier: MIT
#include "platform/i2cdev/filter.h"
#include "platform/com/com.h"

#include <utility>

#include "platform/channellimits.h"
#include "platform/eepromsize.h"
#include "platform/i2cdev/chiptransfers.h"
#include "platform/i2cdev/control.h"
#include "platform/i2cdev/geometry.h"
#include "platform/kscontrol.h"

namespace i2cdev {
namespace {

// Gives out a filter's side interfaces as separate objects, tied together by one shared atomic
// that holds the board EEPROM's size. CBoardEepromSize stores into it, and
// CI2cFilter::QueryInterface reads it when it creates a control or a limits object, passing the
// value on as a copy. The size therefore has to be set before those two are requested. It starts
// as 0, which BoardEepromGeometry answers as not known.
class CBoardEepromSize : public RefCounted<IBoardEepromSize> {
 public:
  explicit CBoardEepromSize(std::shared_ptr<std::atomic<std::uint32_t>> pSize) : m_pSize(std::move(pSize)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IBoardEepromSize>(this, IID_IBoardEepromSize, iid, object);
  }
  HRESULT SetBoardEepromSize(std::uint32_t bytes) override {
    *m_pSize = bytes;
    return S_OK;
  }

 private:
  // Shared with the filter, so a size object that outlives its filter still has a valid place to
  // store to.
  std::shared_ptr<std::atomic<std::uint32_t>> m_pSize;
};

// Reads as long as a message carries (an SMBus adapter takes them byte by
// byte), writes of one page, no pauses: the channel polls each page itself,
// just before its next transfer.
class CI2cChannelLimits : public RefCounted<IChannelLimits> {
 public:
  CI2cChannelLimits(std::uint32_t nBoardEepromSize, std::uint32_t nBoardPageBytes)
      : m_nBoardEepromSize(nBoardEepromSize), m_nBoardPageBytes(nBoardPageBytes) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return QuerySelf<IChannelLimits>(this, IID_IChannelLimits, iid, object);
  }
  HRESULT GetChannelLimits(ChannelLimits* limits) override {
    if (!limits) return E_POINTER;
    std::string unused;
    limits->maxReadBytes = kMaxMessage;
    // A size or page that BoardEepromGeometry refuses gives an empty geometry and so a page of 0,
    // still with S_OK. The reason text is dropped here. A size of 32768 with no page given yields
    // 64.
    limits->boardPageBytes = BoardEepromGeometry(m_nBoardEepromSize, m_nBoardPageBytes, &unused).pageBytes;
    limits->pauseMs = 0;
    limits->writeCycleAfterReturn = true;
    return S_OK;
  }

 private:
  std::uint32_t m_nBoardEepromSize;
  std::uint32_t m_nBoardPageBytes;
};

}  // namespace

CI2cFilter::CI2cFilter(int nAdapter, std::shared_ptr<const BusServices> pServices)
    : m_nAdapter(nAdapter),
      m_pServices(std::move(pServices)),
      m_pBoardEepromSize(std::make_shared<std::atomic<std::uint32_t>>(0)) {}

HRESULT CI2cFilter::QueryInterface(const IID& iid, void** object) {
  // A new control at each request. No AddRef follows, because the caller takes over the reference
  // the object is created with.
  if (object && iid == IID_IKsControl) {
    *object = static_cast<IKsControl*>(new CI2cKsControl(m_nAdapter, m_pServices, *m_pBoardEepromSize));
    return S_OK;
  }
  if (object && iid == IID_IChannelLimits) {
    *object = static_cast<IChannelLimits*>(new CI2cChannelLimits(*m_pBoardEepromSize, m_pServices->nBoardPageBytes));
    return S_OK;
  }
  if (object && iid == IID_IBoardEepromSize) {
    *object = static_cast<IBoardEepromSize*>(new CBoardEepromSize(m_pBoardEepromSize));
    return S_OK;
  }
  // A null object skips the tests above and gets its E_POINTER from QuerySelf.
  return QuerySelf<IBaseFilter>(this, IID_IBaseFilter, iid, object);
}

}  // namespace i2cdev
