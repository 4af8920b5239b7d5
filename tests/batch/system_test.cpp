// The real program where it meets the operating system: closed and full
// streams, other processes, signals, files that are not what they seem.
#include <gtest/gtest.h>

#include "driver/requests.h"
#include "programrun.h"
#include "tests/support/monikers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

// Keeps the bench open in this process while the real program runs as a child on the same folder,
// so the child has to meet the refusal.
TEST_F(BatchProgram, ASecondProcessOnTheBenchIsRefusedAndTheFirstKeepsItsChange) {
  std::string error;
  std::unique_ptr<sim::Bench> first = sim::Bench::OpenDir(folder.Bench(), &error);
  ASSERT_TRUE(first) << error;
  ComPtr<IKsControl> control;
  ASSERT_EQ(FirstFilter(first->Com(), CLSID_DeviceControlCategory)->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
  const auto address = req::BoardAddressBytes(0x300);
  Bytes change = {0x12, 0x34};
  ASSERT_EQ(req::SendBoardWrite(*control.Get(), address.data(), 4, change.data(), 2), S_OK);

  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  folder.Write(folder.Path("image.bin"), image);
  const ProgramResult second = folder.Batch({"--program=" + folder.Path("image.bin")});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "quillon: " + folder.Bench() + ": the bench is in use by another process\n");
  EXPECT_EQ(second.out, "");

  // The control came from the bench, so it is let go first. The image is read only after the bench
  // is closed: 0x12 at 0x300 and 0x34 at 0x301 must outlast both the refused run and the close.
  control.Reset();
  first.reset();
  EXPECT_EQ(folder.BoardImage(0)[0x300], 0x12);
  EXPECT_EQ(folder.BoardImage(0)[0x301], 0x34);
}
