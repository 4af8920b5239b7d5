// SPDX-License-Identifier: MIT
#include "driver/transport.h"

#include <gtest/gtest.h>

#include "driver/discovery.h"
#include "driver/requests.h"
#include "tests/driver/benchdevices.h"
#include "tests/support/fakefeedback.h"

namespace {

// Checks how GetKsControl and SendPropertyRequest obtain an IKsControl from a filter, use it and
// give it back. The fixture puts one simulated board on a bench, finds its filter by name and
// lends the tests a raw pointer that devices keeps alive. Faults set on the board make the
// interface or the request fail, and the bench's log counts what was sent. When a test ends, the
// destructor expects no control reference to be left.
class Transport : public ::testing::Test {
 protected:
  Transport() {
    board = &bench.AddBoard(EnumeratedBoard("Board", "5231"));
    board->Config().firmwareVersion = 0x00050002;
    FindFilterByName(bench.Com(), CLSID_DeviceControlCategory, devices, feedback);
    // If the search finds nothing, at(0) throws, so the test fails in setup instead of running
    // with a null filter.
    filter = devices.at(0)->pFilter.Get();
  }
  ~Transport() override { EXPECT_EQ(bench.LiveControlRefs(), 0); }

  HRESULT SendFirmwareRequest(IBaseFilter* filter) {
    req::Header property = req::BuildFirmwareVersion();
    std::uint8_t data[8] = {};
    return SendPropertyRequest(filter, property.data(), 24, data, 8);
  }

  sim::Bench bench;
  sim::Board* board = nullptr;
  FakeFeedback feedback;
  DeviceList devices;
  IBaseFilter* filter = nullptr;
};

TEST_F(Transport, GetKsControlHandsOutOneReferenceThatTheCallerDrops) {
  {
    ComPtr<IKsControl> control;
    ASSERT_TRUE(GetKsControl(filter, feedback, &control));
    EXPECT_TRUE(control);
    EXPECT_EQ(bench.LiveControlRefs(), 1);
  }
  EXPECT_EQ(bench.LiveControlRefs(), 0);
  EXPECT_TRUE(feedback.messages.empty());
}

TEST_F(Transport, WithoutAControlInterfaceGetKsControlShowsOneMessage) {
  struct Case {
    const char* name;
    bool noFilter;
  };
  for (const Case c : {Case{"no filter object", true}, Case{"IKsControl refused", false}}) {
    SCOPED_TRACE(c.name);
    feedback.messages.clear();
    // Cleared for the null-filter pass, so that each pass fails for one cause alone.
    board->GetFaults().refuseKsControl = !c.noFilter;
    IBaseFilter* chosen = c.noFilter ? nullptr : filter;
    ComPtr<IKsControl> control;
    EXPECT_FALSE(GetKsControl(chosen, feedback, &control));
    EXPECT_FALSE(control);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].text, "Couldn't get interface handle!");
    EXPECT_EQ(feedback.messages[0].title, "");
    EXPECT_EQ(feedback.messages[0].kind, MessageKind::Error);
  }
  EXPECT_EQ(bench.GetLog().RequestCount(), 0u);
}

TEST_F(Transport, SendPropertyRequestPassesTheDriversAnswerAndFailsSilentlyWithoutAFilter) {
  EXPECT_EQ(SendFirmwareRequest(filter), S_OK);
  EXPECT_EQ(bench.GetLog().RequestCount(), 1u);

  board->GetFaults().failKinds = {sim::RequestKind::FirmwareVersion};
  // S_FALSE is 1, which SUCCEEDED would accept; comparing with S_OK is what makes it count as a
  // failure.
  board->GetFaults().failureCode = S_FALSE;
  EXPECT_EQ(SendFirmwareRequest(filter), S_FALSE);  // positive, and still a failure

  EXPECT_NE(SendFirmwareRequest(nullptr), S_OK);
  board->GetFaults().refuseKsControl = true;
  EXPECT_NE(SendFirmwareRequest(filter), S_OK);
  EXPECT_EQ(bench.GetLog().RequestCount(), 2u);  // nothing sent without an interface
  EXPECT_TRUE(feedback.messages.empty());
}

// A filter whose QueryInterface answers with a code other than S_OK but
// still hands out an interface: that reference must not leak.
class OddFilter : public RefCounted<IBaseFilter> {
 public:
  // Counts itself in the test's own integer, which therefore has to outlive every control.
  class Control : public RefCounted<IKsControl> {
   public:
    explicit Control(int& live) : m_live(live) { ++m_live; }
    ~Control() override { --m_live; }
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    HRESULT KsProperty(void*, std::uint32_t, void*, std::uint32_t, std::uint32_t*) override { return S_OK; }

   private:
    int& m_live;
  };
  OddFilter(HRESULT answer, int& live) : m_answer(answer), m_live(live) {}
  // Each call makes a new control and gives its first reference to the caller, whatever code goes
  // with it.
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = static_cast<IKsControl*>(new Control(m_live));
    return m_answer;
  }

 private:
  HRESULT m_answer;
  int& m_live;
};

TEST_F(Transport, AnInterfaceHandedOutWithAFailureCodeIsReleasedAndRefused) {
  int live = 0;
  // Attach takes over the reference that new created; adding another would keep the filter alive.
  ComPtr<IBaseFilter> odd = ComPtr<IBaseFilter>::Attach(new OddFilter(S_FALSE, live));
  ComPtr<IKsControl> control;
  EXPECT_FALSE(GetKsControl(odd.Get(), feedback, &control));
  EXPECT_EQ(live, 0);
  EXPECT_EQ(feedback.messages.size(), 1u);
  // KsProperty would answer S_OK, so S_FALSE here is QueryInterface's code passed on, with no
  // request made.
  EXPECT_EQ(SendFirmwareRequest(odd.Get()), S_FALSE);
  EXPECT_EQ(live, 0);
}

}  // namespace
