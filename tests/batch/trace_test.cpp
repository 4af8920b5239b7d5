// SPDX-License-Identifier: MIT
// --trace=FILE: every driver request of a run and its result, as the
// driver saw it, in this process against the bench's own log and through
// the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batchrig.h"
#include "driver/requests.h"
#include "driver/requesttrace.h"
#include "driver/transport.h"
#include "platform/proto/decode.h"
#include "programrun.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Two lowercase digits a byte with one space between, the form the trace lines are compared in:
// {0x1f, 0} gives "1f 00", and no bytes give an empty string.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Room for the longest piece: a space, two digits and the terminating null.
  char byte[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02x" : "%02x", bytes[i]);
    text += byte;
  }
  return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(RequestTrace, HoldsExactlyTheRequestsTheDriverSawInOrder) {
  BatchRig rig(DefaultBoards());
  std::ostringstream out;
  // The writer's clock is the bench's virtual time. It holds the rig by reference, so the rig is
  // declared first and outlives the writer.
  CRequestTraceWriter writer(out, [&] {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(rig.bench.VirtualMilliseconds()));
  });
  rig.trace = &writer;
  ASSERT_EQ(rig.Run({"--device=2", "--size=256", "--save=/saved.bin"}), kBatchSucceeded) << rig.err.str();
  EXPECT_EQ(rig.bench.LiveControlRefs(), 0);
  const Lines lines = BatchRig::Lines(out.str());
  const std::vector<sim::LogEntry> requests = rig.bench.GetLog().Requests();
  // Fatal on a mismatch, because the loop below uses one index for both the trace lines and the
  // bench's log.
  ASSERT_EQ(lines.size(), requests.size());
  std::size_t reads = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const sim::LogEntry& r = requests[i];
    // The text looked for starts after the time, so the time itself is not checked here; board,
    // kind and order are.
    EXPECT_TRUE(
        Has(lines[i], std::string(" ms device ") + std::to_string(r.board) + " " + proto::KindName(r.kind) + " {"));
    EXPECT_TRUE(Has(lines[i], " hr=0x00000000"));
    // Requests of other kinds or to other boards are held only to the checks above; the saved file
    // has bytes for board 2 alone.
    if (r.kind != sim::RequestKind::BoardRead || r.board != 2) continue;
    // Address sent and byte answered, as the saved file holds it.
    EXPECT_TRUE(Has(lines[i], "address=[" + Hex(r.address) + "] read=1 data=[" +
                                  Hex({rig.files.files["/saved.bin"].at(r.addressValue)}) + "]"));
    ++reads;
  }
  // One read for each byte of --size=256. Without this count the test would pass even if no line
  // had reached the byte check.
  EXPECT_EQ(reads, 256u);
}

// The writer's clock stands still at zero, so the time in each line is known to be 0.000 ms.
TEST(RequestTrace, AFailedRequestShowsItsResultAndNoData) {
  // This board is third in the default list but alone on this bench, so the trace calls it device
  // 0.
  std::vector<sim::BoardConfig> boards = {DefaultBoards()[2]};
  boards[0].faults.failKinds = {sim::RequestKind::BoardRead};
  BatchRig rig(boards);
  std::ostringstream out;
  CRequestTraceWriter writer(out, [] { return std::chrono::steady_clock::time_point(); });
  rig.trace = &writer;
  EXPECT_EQ(rig.Run({"--size=256", "--save=/saved.bin"}), kBatchFailed);
  const Lines lines = BatchRig::Lines(out.str());
  ASSERT_FALSE(lines.empty());
  // The last line has to be the failed read, so a run that sent further requests after the failure
  // would not pass.
  EXPECT_TRUE(Has(lines.back(), "0.000 ms device 0 BoardRead ")) << lines.back();
  // A good read has data=[...] between read=1 and hr=. Finding the two side by side shows that no
  // data was written.
  EXPECT_TRUE(Has(lines.back(), " read=1 hr=0x")) << lines.back();
  EXPECT_FALSE(Has(lines.back(), "hr=0x00000000"));
}

namespace {

// Takes the first device the runtime lists and binds its filter, by the same calls for a plain and
// a traced runtime. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
ComPtr<IBaseFilter> FirstFilterOf(IComRuntime& com) {
  ComPtr<ICreateDevEnum> devEnum;
  EXPECT_EQ(com.CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()), S_OK);
  ComPtr<IEnumMoniker> monikers;
  EXPECT_EQ(devEnum->CreateClassEnumerator(CLSID_DeviceControlCategory, monikers.Out(), 0), S_OK);
  ComPtr<IMoniker> moniker;
  EXPECT_EQ(monikers->Next(1, moniker.Out(), nullptr), S_OK);
  ComPtr<IBaseFilter> filter;
  EXPECT_EQ(moniker->BindToObject(IID_IBaseFilter, filter.OutVoid()), S_OK);
  return filter;
}

}  // namespace

// Two runs side by side: one traced, one not, on the same bench. Only the
// traced one's requests reach the trace, and each its own name.
TEST(RequestTrace, OnlyTheTracedBackendIsWrapped) {
  sim::Bench bench;
  bench.AddBoard(DefaultBoards()[0]);
  std::ostringstream out;
  CRequestTraceWriter writer(out, [] { return std::chrono::steady_clock::time_point(); });
  // The bench is a local that owns its runtime, so the shared pointer gets a deleter that does
  // nothing. The bench must outlive the traced runtime.
  const std::shared_ptr<IComRuntime> traced =
      TraceBackend(std::shared_ptr<IComRuntime>(&bench.Com(), [](IComRuntime*) {}), writer);
  EXPECT_TRUE(traced->Simulated()) << "a traced bench still says it is simulated";
  // Set after the wrapping. The traced runtime must then give out the bench's own Pause object,
  // compared by address, not one of its own.
  bench.virtualTime = true;
  EXPECT_EQ(traced->VirtualTime(), &bench.Pause()) << "and keeps its clock";
  {
    // The inner scope releases both filters, and the controls taken from them, before the live
    // references are counted below.
    const ComPtr<IBaseFilter> own = FirstFilterOf(bench.Com());
    const ComPtr<IBaseFilter> wrapped = FirstFilterOf(*traced);
    // Both filters are given a name, but only "device 7" may turn up in the trace.
    NameTracedFilter(own.Get(), "untraced");
    NameTracedFilter(wrapped.Get(), "device 7");
    for (IBaseFilter* filter : {own.Get(), wrapped.Get()}) {
      ComPtr<IKsControl> control;
      ASSERT_EQ(filter->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
      std::uint8_t count = 0;
      EXPECT_EQ(req::SendDeviceEnum(*control.Get(), &count, 0xFE), S_OK);
      EXPECT_EQ(count, 1);
      ComPtr<IDeviceInfoList> list;
      EXPECT_EQ(filter->QueryInterface(IID_IDeviceInfoList, list.OutVoid()), S_OK) << "the backend's own interfaces";
    }
  }
  EXPECT_EQ(bench.LiveControlRefs(), 0);
  const Lines lines = BatchRig::Lines(out.str());
  // Two enumeration requests were sent, one through each filter, and both were answered; a single
  // line means the plain one left no trace.
  ASSERT_EQ(lines.size(), 1u) << out.str();
  EXPECT_TRUE(Has(lines[0], "0.000 ms device 7 DeviceEnum ")) << lines[0];
  EXPECT_TRUE(Has(lines[0], " count=1 hr=0x00000000")) << lines[0];
}

TEST(RequestTraceProgram, ASaveWritesItsRequestsToTheFile) {
  BenchFolder folder;
  folder.MakeBench();
  // The class-2 board alone, 256 bytes: the save's own requests.
  nlohmann::json description = folder.Description();
  // Once alone in the description the board is number 0, which is why the lines below say device
  // 0.
  description["boards"] = nlohmann::json::array({description["boards"][2]});
  folder.Describe(description);
  const std::string trace = folder.Path("trace.txt");
  const ProgramResult r = folder.Batch({"--trace=" + trace, "--size=256", "--save=" + folder.Path("saved.bin")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes saved = folder.Read(folder.Path("saved.bin"));
  const Bytes text = folder.Read(trace);
  const Lines lines = BatchRig::Lines(std::string(text.begin(), text.end()));
  // The enumeration request, then one read a byte, and nothing else.
  ASSERT_EQ(lines.size(), 1u + 256u);
  EXPECT_TRUE(Has(lines[0],
                  " ms device 0 DeviceEnum {8EE0EBA8-7DA6-4AA9-BD80-87E76B8ADBC8} id=0 flags=1 "
                  "enumdata=254 count=1 hr=0x00000000"))
      << lines[0];
  for (std::size_t a = 0; a < 256; ++a)
    EXPECT_TRUE(
        Has(lines[1 + a], " ms device 0 BoardRead {8EE0EBA8-7DA6-4AA9-BD80-87E76B8ADBC8} id=1 flags=1 address=[" +
                              Hex({static_cast<std::uint8_t>(a), 0}) + "] read=1 data=[" + Hex({saved[a]}) +
                              "] hr=0x00000000"))
        << lines[1 + a];

  // The folder "none" was not made, so the trace cannot be opened. The empty output shows that the
  // run ends before --list prints anything.
  const ProgramResult nowhere = folder.Batch({"--trace=" + folder.Path("none/trace.txt"), "--list"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.out, "");
  EXPECT_EQ(nowhere.err, "quillon: --trace=" + folder.Path("none/trace.txt") + ": " + folder.Path("none/trace.txt") +
                             ": No such file or directory\n");
#ifdef _WIN32
  // Under Wine /dev/full is a device, which a trace may not be; Windows
  // gives a test no full disk to meet.
  const ProgramResult device = folder.Batch({"--trace=/dev/full", "--size=256", "--save=" + folder.Path("again.bin")});
  // The refusal has to come before the save starts, so the file must not exist afterwards.
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err, "quillon: --trace=/dev/full: /dev/full: is a device, not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("again.bin")));
#else
  // A trace that meets a full disk; the save beside it is kept. The file
  // size limit stands for the disk, since /dev/full is refused as a device.
  const std::string cut = folder.Path("cut.txt");
  // The limit holds for each file by itself: the 256-byte save fits in 1024 bytes, while a trace
  // of 257 lines, over 100 characters each, does not.
  const ProgramResult full =
      RunChild("prlimit", {"--fsize=1024", QUILLON_BINARY, "--batch", folder.SimOption(), "--trace=" + cut,
                           "--size=256", "--save=" + folder.Path("again.bin")});
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(Has(full.err, "quillon: --trace=" + cut + ": the trace could not be written whole")) << full.err;
  // The run reports failure for the trace, yet the save must still be complete.
  EXPECT_EQ(folder.Read(folder.Path("again.bin")).size(), 256u);
#endif
}
