// SPDX-License-Identifier: MIT
#include "platform/sim/filter.h"

#include <algorithm>

#include "platform/kscontrol.h"

namespace sim {
namespace {

// The filter's control interface; every reference to it is one of the
// board's live control references.
class Control final : public IKsControl {
 public:
  Control(Board& board, IBaseFilter* filter) : m_board(board), m_filter(ComPtr<IBaseFilter>::Share(filter)) {
    // Counts the reference that m_refs starts with. Together with AddRef it balances the
    // decrements in Release, so the board's count returns to its old value when the object dies.
    m_board.ControlRefChanged(+1);
  }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IKsControl) {
      AddRef();
      *object = static_cast<IKsControl*>(this);
      return S_OK;
    }
    // The filter is the object's identity.
    return m_filter->QueryInterface(iid, object);
  }
  std::uint32_t AddRef() override {
    m_board.ControlRefChanged(+1);
    return ++m_refs;
  }
  std::uint32_t Release() override {
    // The count is kept in a local because m_refs is gone after the delete. The board is told
    // before the delete for the same reason: m_board is a member.
    const std::uint32_t left = --m_refs;
    m_board.ControlRefChanged(-1);
    if (left == 0) delete this;
    return left;
  }

  HRESULT KsProperty(void* property, std::uint32_t propertyLength, void* data, std::uint32_t dataLength,
                     std::uint32_t* bytesReturned) override {
    const HRESULT result = m_board.Handle(property, propertyLength, data, dataLength);
    // Reports the whole buffer length on S_OK and 0 for any other result, so a refused request
    // never looks partly filled.
    if (bytesReturned) *bytesReturned = result == S_OK ? dataLength : 0;
    return result;
  }

 private:
  Board& m_board;
  ComPtr<IBaseFilter> m_filter;
  std::atomic<std::uint32_t> m_refs{1};
};

// One reference count serves both interface bases, so a caller holding only the IDeviceInfoList
// pointer keeps the whole filter alive.
class Filter final : public IBaseFilter, public IDeviceInfoList {
 public:
  explicit Filter(Board& board) : m_board(board) {}

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const Faults& faults = m_board.GetFaults();
    // Both identifiers give the IBaseFilter pointer, so repeated identity queries return the same
    // address. The IKsControl branch has no AddRef because a new Control already starts with one
    // reference.
    if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
      AddRef();
      *object = static_cast<IBaseFilter*>(this);
    } else if (iid == IID_IKsControl && !faults.refuseKsControl) {
      *object = static_cast<IKsControl*>(new Control(m_board, this));
    } else if (iid == IID_IDeviceInfoList && !faults.refuseDeviceInfoList) {
      AddRef();
      *object = static_cast<IDeviceInfoList*>(this);
    } else {
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  std::uint32_t AddRef() override { return ++m_refs; }
  std::uint32_t Release() override {
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetEntries(std::uint32_t* count, std::uint32_t capacity, DeviceInfoEntry* entries) override {
    if (m_board.GetFaults().failGetEntries) return E_FAIL;
    // A null array is accepted only with a capacity of 0, which then stores a count of 0, not the
    // number available.
    if (!count || (capacity > 0 && !entries)) return E_POINTER;
    const auto& own = m_board.Config().infoEntries;
    // A short array cuts the list without an error: with 5 entries and a capacity of 3, three are
    // copied, *count is 3 and the result is S_OK.
    const std::uint32_t n = std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>(own.size()));
    std::copy_n(own.begin(), n, entries);
    *count = n;
    return S_OK;
  }

 private:
  Board& m_board;
  std::atomic<std::uint32_t> m_refs{1};
};

}  // namespace

IBaseFilter* NewFilter(Board& board) { return new Filter(board); }

}  // namespace sim
