// SPDX-License-Identifier: MIT
#include "platform/sim/enumeration.h"

#include <vector>

#include "platform/com/devicepropertybag.h"
#include "platform/sim/filter.h"

namespace sim {
namespace {

// The class-factory failure of an enumerator that is not registered.
constexpr HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154u);

// Hands out this object for its own IID or IID_IUnknown.
template <class Interface>
class Object : public RefCounted<Interface> {
 protected:
  HRESULT Query(const IID& own, const IID& iid, void** object) { return QuerySelf<Interface>(this, own, iid, object); }
};

// A moniker counts its own bindings, so that only its second one can fail.
class Moniker final : public Object<IMoniker> {
 public:
  // Holds a reference to the board without owning it, so the bench must outlive its monikers. The
  // bind count starts at 0 for each new moniker, so enumerating again gives an object whose first
  // bind counts as the first.
  explicit Moniker(Board& board) : m_board(board) {}
  // Monikers are reached through the enumerator only.
  HRESULT QueryInterface(const IID& iid, void** object) override { return Query(IID_IUnknown, iid, object); }
  HRESULT BindToStorage(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IPropertyBag) return E_NOINTERFACE;
    if (m_board.GetFaults().failPropertyBag) return E_FAIL;
    *object =
        static_cast<IPropertyBag*>(new CDevicePropertyBag(m_board.Config().friendlyName, m_board.Config().devicePath));
    return S_OK;
  }
  HRESULT BindToObject(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    const Faults& faults = m_board.GetFaults();
    // Counted before the fault test, so a failed attempt counts too. With failSecondBind the first
    // bind (1) passes, the second (2) fails and the third (3) passes again.
    ++m_binds;
    if (faults.failBindFilter || (faults.failSecondBind && m_binds == 2)) return E_FAIL;
    // Attach takes over the one reference NewFilter returns, and the query adds the caller's own.
    // When the query fails, the local pointer drops the last reference and the filter is gone.
    ComPtr<IBaseFilter> filter = ComPtr<IBaseFilter>::Attach(NewFilter(m_board));
    return filter->QueryInterface(iid, object);
  }

 private:
  Board& m_board;
  int m_binds = 0;
};

// Walks a list of boards fixed when the enumerator was created. It owns the list but not the
// boards it points to.
class EnumMoniker final : public Object<IEnumMoniker> {
 public:
  explicit EnumMoniker(std::vector<Board*> boards) : m_boards(std::move(boards)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override { return Query(IID_IUnknown, iid, object); }
  HRESULT Next(std::uint32_t count, IMoniker** monikers, std::uint32_t* fetched) override {
    if (!monikers && count > 0) return E_POINTER;
    std::uint32_t n = 0;
    // Carries on from where the last call stopped. With three boards, Next(2) gives two monikers
    // and S_OK, and a second Next(2) gives one, sets *fetched to 1 and returns S_FALSE.
    for (; n < count && m_next < m_boards.size(); ++n) {
      monikers[n] = new Moniker(*m_boards[m_next++]);
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    // Only the position goes back; the next monikers are new objects, with bind counts of their
    // own.
    m_next = 0;
    return S_OK;
  }

 private:
  std::vector<Board*> m_boards;
  std::size_t m_next = 0;
};

class DevEnum final : public Object<ICreateDevEnum> {
 public:
  explicit DevEnum(Bench& bench) : m_bench(bench) {}
  HRESULT QueryInterface(const IID& iid, void** object) override { return Query(IID_ICreateDevEnum, iid, object); }
  HRESULT CreateClassEnumerator(const GUID& category, IEnumMoniker** enumerator, std::uint32_t) override {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    std::vector<Board*> boards;
    for (std::size_t i = 0; i < m_bench.BoardCount(); ++i) {
      Board& board = m_bench.GetBoard(i);
      if (board.Config().category == category) boards.push_back(&board);
    }
    // S_FALSE is a success code, so FAILED() does not catch an empty category. Callers must test
    // for S_OK or for a null enumerator.
    if (boards.empty()) return S_FALSE;
    *enumerator = new EnumMoniker(std::move(boards));
    return S_OK;
  }

 private:
  Bench& m_bench;
};

class Runtime final : public IComRuntime {
 public:
  explicit Runtime(Bench& bench) : m_bench(bench) {}
  HRESULT CoInitialize() override { return S_OK; }
  HRESULT CoCreateInstance(const CLSID& clsid, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The injected fault gives the same code as an unknown class, so a caller cannot tell them
    // apart. The flag is read on every call, so changing it affects the next creation.
    if (clsid != CLSID_SystemDeviceEnum || m_bench.failCreateEnumerator) return kClassNotRegistered;
    ComPtr<ICreateDevEnum> devEnum = ComPtr<ICreateDevEnum>::Attach(new DevEnum(m_bench));
    return devEnum->QueryInterface(iid, object);
  }
  bool Simulated() const override { return true; }
  // Null tells the caller that the bench has no virtual time; otherwise the pause still belongs to
  // the bench.
  IPause* VirtualTime() override { return m_bench.virtualTime ? &m_bench.Pause() : nullptr; }

 private:
  Bench& m_bench;
};

}  // namespace

std::unique_ptr<IComRuntime> NewRuntime(Bench& bench) { return std::make_unique<Runtime>(bench); }

}  // namespace sim
