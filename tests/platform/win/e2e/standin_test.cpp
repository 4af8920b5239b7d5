// SPDX-License-Identifier: MIT
// The real Windows path under Wine, on the stand-in driver registered in
// this prefix: the system's device enumerator, its property bags and
// monikers, and every request through IKsControl with real addresses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "batch/batch.h"
#include "driver/discovery.h"
#include "driver/requests.h"
#include "main/dialogs.h"
#include "platform/bufferhandle.h"
#include "platform/file.h"
#include "platform/kscontrol.h"
#include "platform/pause.h"
#include "platform/sim/bench.h"
#include "platform/win/runtime.h"
#include "tests/platform/win/e2e/registration.h"
#include "tests/support/backendcontract.h"
#include "tests/support/childprocess.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/tempfolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 10 ms waits, counted instead of spent.
class CountingPause : public IPause {
 public:
  void Sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  std::vector<std::uint32_t> sleeps;
};

class StandIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(RegisterStandIn(&error)) << error;
  }
  static void TearDownTestSuite() { UnregisterStandIn(); }

  void SetUp() override {
    std::string error;
    runtime = win::CreateKsRuntime(&error);
    ASSERT_TRUE(runtime) << error;
    // As the dialog starts: this thread's COM set up for a window.
    ASSERT_GE(runtime->CoInitialize(), 0);
  }
  ~StandIn() override { EXPECT_EQ(bufferhandle::LiveCount(), 0u); }

  // One batch run on the ks backend; its output and error lines.
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    CBatchConsole console(out, err, false, [] { return std::chrono::steady_clock::time_point(); });
    CBatchFrontEnd frontEnd("quillon", console);
    if (const std::optional<int> status = frontEnd.Parse(args)) return *status;
    return frontEnd.Finish(frontEnd.Run(BatchDialogs(*runtime, pause), files));
  }
  Bytes Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<IComRuntime> runtime;
  StdFileSystem files;
  CountingPause pause;
  TempFolder folder{"quillon-standin"};
  std::ostringstream out, err;
  const sim::BoardConfig board = sim::Bench::DefaultBoards().front();
};

// The adapter puts the addresses of the registered buffers into the
// request for the driver and the handles back afterwards.
TEST_F(StandIn, ARequestCarriesAddressesToTheDriverAndHandlesBack) {
  std::vector<std::unique_ptr<DeviceRecord>> devices;
  FakeFeedback feedback;
  FindFilterByName(*runtime, CLSID_DeviceControlCategory, devices, feedback);
  ASSERT_EQ(devices.size(), 1u);
  ComPtr<IKsControl> control;
  ASSERT_EQ(devices[0]->pFilter->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);

  const std::uint8_t address[2] = {0x10, 0x00};
  std::uint8_t read[4] = {};
  bufferhandle::Scoped addressBuffer(address, sizeof address), readBuffer(read, sizeof read);
  req::TransferProperty property =
      req::BuildBoardRead(addressBuffer.handle(), sizeof address, readBuffer.handle(), sizeof read);
  std::array<std::uint8_t, req::kTransferDataLength> data{};
  const req::TransferProperty before = property;
  ASSERT_EQ(control->KsProperty(property.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength,
                                nullptr),
            S_OK);
  EXPECT_EQ(Bytes(read, read + 4), Bytes(board.boardEeprom.begin() + 0x10, board.boardEeprom.begin() + 0x14));
  EXPECT_EQ(property, before);

  // A handle nobody registered never reaches the driver as an address.
  req::TransferProperty stray = req::BuildBoardRead(addressBuffer.handle(), sizeof address, 0x7FFF0000u, sizeof read);
  EXPECT_EQ(
      control->KsProperty(stray.data(), req::kTransferPropertyLength, data.data(), req::kTransferDataLength, nullptr),
      E_INVALIDARG);
}

TEST_F(StandIn, ListSaveProgramWithVerificationAndFirmwareVersion) {
  ASSERT_EQ(Batch({"--list"}), kBatchSucceeded) << err.str();
  EXPECT_EQ(out.str(), "0: " + board.friendlyName + ", device 5231, chip class 1, firmware 2.5\n");

  const std::string saved = folder.Path("saved.bin");
  ASSERT_EQ(Batch({"--size=256", "--save=" + saved}), kBatchSucceeded) << err.str();
  const Bytes original = Read(saved);
  EXPECT_EQ(original, Bytes(board.boardEeprom.begin(), board.boardEeprom.begin() + 256));

  // The same image with other bytes after its header, programmed, verified
  // and read back.
  Bytes changed = original;
  for (std::size_t i = 0xC0; i < changed.size(); ++i) changed[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  const std::string image = folder.Path("changed.bin");
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
  ASSERT_EQ(Batch({"--size=256", "--verify", "--program=" + image, "--yes"}), kBatchSucceeded) << err.str();
  EXPECT_NE(out.str().find("Verifying"), std::string::npos) << out.str();
  const std::string again = folder.Path("again.bin");
  ASSERT_EQ(Batch({"--size=256", "--save=" + again}), kBatchSucceeded) << err.str();
  EXPECT_EQ(Read(again), changed);
  EXPECT_FALSE(pause.sleeps.empty());
}

TEST_F(StandIn, KeepsTheBackendContract) {
  const auto open = [] {
    std::string error;
    std::shared_ptr<IComRuntime> com = win::CreateKsRuntime(&error);
    EXPECT_TRUE(com) << error;
    return contract::Opened{com, [] { EXPECT_TRUE(FailNextStandInRequest()); }};
  };
  contract::Check({"Windows stand-in",
                   open,
                   CLSID_DeviceControlCategory,
                   KSCATEGORY_VIDEO,
                   {{board.friendlyName, board.devicePath, "5231", kChipClassDravin5231,
                     contract::DriverInfo(board.infoEntries[1])}},
                   false,
                   static_cast<std::uint32_t>(board.boardEeprom.size()),
                   true,
                   true,
                   false,
                   {}});
}

// The program itself, as a script on a production line starts it.
TEST_F(StandIn, TheProgramListsItUnderTheKsBackend) {
  const ChildResult listed = RunChild(QUILLON_BINARY, {"--batch", "--list", "--backend=ks"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "0: " + board.friendlyName + ", device 5231, chip class 1, firmware 2.5\n");
  EXPECT_EQ(listed.err, "");
}

}  // namespace
