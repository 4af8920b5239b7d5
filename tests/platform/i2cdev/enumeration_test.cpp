// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/devicepath.h"
#include "driver/devicerecord.h"
#include "driver/discovery.h"
#include "platform/i2cdev/runtime.h"
#include "tests/support/fakebus.h"
#include "tests/support/fakefeedback.h"
#include "tests/support/fakesysfs.h"
#include "tests/support/monikers.h"

namespace {

// The devices of the video category by the program's own walk; its result
// goes to *hr.
std::vector<std::unique_ptr<DeviceRecord>> Records(IComRuntime& com, HRESULT* hr) {
  std::vector<std::unique_ptr<DeviceRecord>> devices;
  FakeFeedback feedback;
  *hr = FindFilterByName(com, KSCATEGORY_VIDEO, devices, feedback);
  // The walk must raise no message, not even when it finds nothing, since the tests of empty
  // machines come through here as well.
  EXPECT_TRUE(feedback.messages.empty());
  return devices;
}

// Each test first lays out a fake sysfs tree, then builds a runtime over it. The runtime gets the
// address of `errors` and a share of `wires`, so it must not outlive the fixture, and opens by any
// runtime of a test are counted in one place.
class Enumeration : public ::testing::Test {
 protected:
  std::unique_ptr<IComRuntime> Runtime() {
    i2cdev::I2cDevOptions options;
    options.sysfsRoot = sysfs.Root();
    options.errors = &errors;
    return std::make_unique<i2cdev::I2cDevRuntime>(options, std::make_shared<FakeBusOpener>(wires));
  }
  FakeSysfs sysfs;
  std::shared_ptr<FakeWires> wires = std::make_shared<FakeWires>();
  std::ostringstream errors;
};

TEST_F(Enumeration, PciAdaptersBecomeVideoDevicesInAdapterOrder) {
  // The last two values are subsystem vendor, then subsystem device. The device path puts them the
  // other way round: 0xabcd and 0x0002 become subsys_0002abcd.
  const auto corvel = sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"});
  // Only this board gets a revision, so its path ends in rev_04, while the other board's path
  // below must fall back to rev_00.
  FakeSysfs::Attribute(corvel / "revision", "0x04");
  const auto dravin = sysfs.AddPci("0000:04:00.0", {"0x1797", "0x5231", "0x5168", "0x1234"});
  const auto bridge = sysfs.AddPci("0000:00:1c.0", {"0x8086", "0x1234", "", ""});
  // Adapter 10 is added before adapter 2, yet 2 must be listed first. Neither the order of
  // creation nor a text sort, which puts "i2c-10" before "i2c-2", would give that.
  sysfs.AddAdapter(10, "Dravin bus 0", dravin);
  const auto corvelBus = sysfs.AddAdapter(2, "Corvel I2C", corvel);
  // Its parent is no PCI device, so without an explicit choice it is left out.
  sysfs.AddAdapter(0, "SMBus I801 adapter", sysfs.AddPlainDevice("i801_smbus"));
  sysfs.AddAdapter(3, "i2c mux channel", corvelBus);  // a multiplexer below the board's bus
  // A PCI parent alone is not enough: with empty subsystem IDs the adapter is passed over too.
  sysfs.AddAdapter(5, "bridge without subsystem IDs", bridge);
  std::filesystem::create_directories(sysfs.Root() + "/bus/i2c/devices/2-0050");  // a client

  auto com = Runtime();
  ASSERT_EQ(com->CoInitialize(), S_OK);
  const std::vector<Listed> found = Listing(*com, KSCATEGORY_VIDEO);
  // Five adapters and one client directory are present and two devices remain. The assertion also
  // guards the indexing below.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "Corvel I2C");
  EXPECT_EQ(found[0].path,
            "\\\\?\\pci#ven_1a2b&dev_4146&subsys_0002abcd&rev_04#i2c-2#"
            "{6994AD05-93EF-11D0-A3CC-00A0C9223196}\\global");
  EXPECT_EQ(found[1].name, "Dravin bus 0");
  EXPECT_EQ(found[1].path,
            "\\\\?\\pci#ven_1797&dev_5231&subsys_12345168&rev_00#i2c-10#"
            "{6994AD05-93EF-11D0-A3CC-00A0C9223196}\\global");

  // What the dialog takes from the path: device ID (and with it the chip
  // class), subsystem IDs in PCI hardware-ID order, the instance part.
  struct Expected {
    std::string deviceId, subsysId, subsysVendorId, instance;
    int chipClass;
  };
  // Subsystem 0002abcd splits into ID "0002" and vendor "abcd". The instance keeps both '#' signs,
  // so "#i2c-1#" cannot be found inside "#i2c-10#".
  const Expected expected[] = {{"4146", "0002", "abcd", "#i2c-2#", kChipClassCorvel},
                               {"5231", "1234", "5168", "#i2c-10#", kChipClassDravin5231}};
  // Preset to a failure, so that S_OK can only have come from the walk.
  HRESULT hr = E_FAIL;
  const std::vector<std::unique_ptr<DeviceRecord>> devices = Records(*com, &hr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(devices.size(), 2u);
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(found[i].path);
    EXPECT_EQ(devices[i]->strDeviceId, expected[i].deviceId);
    EXPECT_EQ(devices[i]->strSubsysId, expected[i].subsysId);
    EXPECT_EQ(devices[i]->strSubsysVendorId, expected[i].subsysVendorId);
    EXPECT_EQ(devices[i]->strInstance, expected[i].instance);
    // With kNoChipClass as the fallback, an ID the function does not know shows up as no class
    // instead of passing for a board's.
    EXPECT_EQ(ChipClassFromDeviceId(devices[i]->strDeviceId, kNoChipClass), expected[i].chipClass);
  }
  EXPECT_EQ(wires->opens, 0) << "enumeration opens no bus";
}

// The same walk must find an adapter that the tree lists only in the class layout, here a board
// with a device ID of 5208.
TEST_F(Enumeration, OlderKernelsListAdaptersInTheirClass) {
  sysfs.AddAdapter(1, "Dravin bus", sysfs.AddPci("0000:05:00.0", {"0x1797", "0x5208", "0x0000", "0x0001"}),
                   FakeSysfs::Listing::Class);
  auto com = Runtime();
  HRESULT hr = E_FAIL;
  const auto devices = Records(*com, &hr);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]->strDeviceId, "5208");
}

// S_FALSE is a success code in COM, so FAILED() does not catch it: a caller tells "nothing found"
// by the value itself or by the empty list.
TEST_F(Enumeration, NoBoardAdapterOrNoSysfsIsEmpty) {
  sysfs.AddAdapter(0, "SMBus I801 adapter", sysfs.AddPlainDevice("i801_smbus"));
  HRESULT hr = E_FAIL;
  EXPECT_TRUE(Records(*Runtime(), &hr).empty());
  EXPECT_EQ(hr, S_FALSE);

  // The real factory on a machine without sysfs at all.
  i2cdev::I2cDevOptions options;
  // A directory below the fake root that is never created, so the result does not depend on the
  // adapters of the machine running the test.
  options.sysfsRoot = sysfs.Root() + "/absent";
  EXPECT_TRUE(Records(*i2cdev::CreateI2cDevRuntime(options), &hr).empty());
  EXPECT_EQ(hr, S_FALSE);
}

}  // namespace

namespace {

// Adapters of a machine where boards sit on platform controllers too.
class AdapterChoice : public Enumeration {
 protected:
  // Adapters 0 and 1 have platform parents, 2 is the one PCI board, and 5 and 6 share a name so
  // that choosing by name can be ambiguous. Number 9 stays free for the case of an unknown
  // adapter.
  AdapterChoice() {
    sysfs.AddAdapter(0, "21a0000.i2c", sysfs.AddPlainDevice("21a0000.i2c"));
    sysfs.AddAdapter(1, "21a4000.i2c", sysfs.AddPlainDevice("21a4000.i2c"));
    sysfs.AddAdapter(2, "Corvel I2C", sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"}));
    sysfs.AddAdapter(5, "bit-bang", sysfs.AddPlainDevice("gpio-i2c.0"));
    sysfs.AddAdapter(6, "bit-bang", sysfs.AddPlainDevice("gpio-i2c.1"));
  }
  // Empty `bus` and `board` mean no choice, which leaves the automatic selection by PCI parent.
  // With `list` set, the runtime also says of each adapter why it was taken or left out.
  std::unique_ptr<IComRuntime> Chosen(const std::string& bus, const std::string& board, bool list = false) {
    i2cdev::I2cDevOptions options;
    options.sysfsRoot = sysfs.Root();
    options.errors = &errors;
    options.choice = {bus, board};
    options.listAdapters = list;
    return std::make_unique<i2cdev::I2cDevRuntime>(options, std::make_shared<FakeBusOpener>(wires));
  }
  static std::vector<Listed> Found(IComRuntime& com) { return Listing(com, KSCATEGORY_VIDEO); }
};

TEST_F(AdapterChoice, TheNamedAdapterIsTheOneBoardWhateverItsParent) {
  struct Case {
    std::string bus, board;
    std::string name, path;  // of the one device listed; empty: none
    std::string error;       // the line said on the error stream; empty: none
  };
  // The leading '#' closes the instance part, so the cases can end in a bare "#i2c-N".
  const std::string video = "#{6994AD05-93EF-11D0-A3CC-00A0C9223196}\\global";
  // An adapter can be named by number, by node path or by its own name. Without a PCI parent the
  // path gets zeros for vendor, subsystem and revision, and only the device ID comes from the
  // board option. On the PCI board a chosen model replaces the device ID alone: 4146 becomes 5231
  // while vendor 1a2b and subsystem 0002abcd stay.
  const Case cases[] = {
      {"", "", "Corvel I2C", "\\\\?\\pci#ven_1a2b&dev_4146&subsys_0002abcd&rev_00#i2c-2" + video, ""},
      {"1", "5231", "21a4000.i2c", "\\\\?\\pci#ven_0000&dev_5231&subsys_00000000&rev_00#i2c-1" + video, ""},
      {"/dev/i2c-1", "5208", "21a4000.i2c", "\\\\?\\pci#ven_0000&dev_5208&subsys_00000000&rev_00#i2c-1" + video, ""},
      {"21a0000.i2c", "4102", "21a0000.i2c", "\\\\?\\pci#ven_0000&dev_4102&subsys_00000000&rev_00#i2c-0" + video, ""},
      {"2", "", "Corvel I2C", "\\\\?\\pci#ven_1a2b&dev_4146&subsys_0002abcd&rev_00#i2c-2" + video, ""},
      {"Corvel I2C", "5231", "Corvel I2C", "\\\\?\\pci#ven_1a2b&dev_5231&subsys_0002abcd&rev_00#i2c-2" + video, ""},
      {"0", "", "", "",
       "i2c: --i2c-bus=0: i2c-0 \"21a0000.i2c\": its parent is not a PCI device, so it does not tell the board: "
       "name it with --board=MODEL\n"},
      {"9", "5231", "", "",
       "i2c: --i2c-bus=9: no adapter has that number or name (i2c-0 \"21a0000.i2c\", i2c-1 \"21a4000.i2c\", "
       "i2c-2 \"Corvel I2C\", i2c-5 \"bit-bang\", i2c-6 \"bit-bang\")\n"},
      {"bit-bang", "5231", "", "", "i2c: --i2c-bus=bit-bang: several adapters have that name ("},
      {"/dev/i2c-x", "5231", "", "", "i2c: --i2c-bus=/dev/i2c-x: no adapter has that number or name ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("--i2c-bus=" + c.bus + " --board=" + c.board);
    // The stream is shared by all runtimes of the fixture. Without the reset, an earlier case's
    // line would stand where this case's is compared.
    errors.str("");
    const std::vector<Listed> found = Found(*Chosen(c.bus, c.board));
    ASSERT_EQ(found.size(), c.name.empty() ? 0u : 1u);
    if (!found.empty()) {
      EXPECT_EQ(found[0].name, c.name);
      EXPECT_EQ(found[0].path, c.path);
    }
    // Compared only over the length expected, so a case may stop at the opening bracket and leave
    // out the list of adapters that follows.
    EXPECT_EQ(errors.str().substr(0, c.error.size()), c.error);
    // An empty expectation matches any text in the comparison above, so silence needs a check of
    // its own.
    if (c.error.empty()) {
      EXPECT_EQ(errors.str(), "");
    }
  }
}

TEST_F(AdapterChoice, ListSaysOfEveryAdapterWhyItIsLeftOutOnce) {
  const auto com = Chosen("", "", true);
  Found(*com);
  Found(*com);  // the dialog of a second board lists them again
  // Compared whole: a second set of lines from the repeated listing would fail here.
  EXPECT_EQ(errors.str(),
            "i2c: i2c-0 \"21a0000.i2c\": left out: its parent is not a PCI device (--i2c-bus=0 --board=MODEL "
            "takes it)\n"
            "i2c: i2c-1 \"21a4000.i2c\": left out: its parent is not a PCI device (--i2c-bus=1 --board=MODEL "
            "takes it)\n"
            "i2c: i2c-2 \"Corvel I2C\": board 4146 (PCI 1a2b:4146)\n"
            "i2c: i2c-5 \"bit-bang\": left out: its parent is not a PCI device (--i2c-bus=5 --board=MODEL "
            "takes it)\n"
            "i2c: i2c-6 \"bit-bang\": left out: its parent is not a PCI device (--i2c-bus=6 --board=MODEL "
            "takes it)\n");
  errors.str("");
  // Here an adapter is chosen, so the reasons change: adapter 1 is taken although its parent is
  // not PCI, and the PCI board is left out because another one was named.
  Found(*Chosen("1", "5231", true));
  const std::string said = errors.str();
  EXPECT_NE(said.find("i2c: i2c-1 \"21a4000.i2c\": board 5231 (--board; its parent is not a PCI device)\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("i2c: i2c-2 \"Corvel I2C\": left out: --i2c-bus=1 names another adapter\n"), std::string::npos)
      << said;
}

}  // namespace

namespace {

// An adapter's name is its driver's text: it can neither forge a line nor
// reach the terminal as a command.
TEST_F(AdapterChoice, AnAdaptersNameIsSaidWithItsControlCharactersEscaped) {
  // The newline would start a line that reads like a report on an adapter i2c-9, which does not
  // exist, and ESC [2J clears a terminal. In the literal the hex escape ends at '[', which is no
  // hex digit.
  sysfs.AddAdapter(7, "evil\ni2c: i2c-9 \"x\": board 5231\x1b[2J", sysfs.AddPlainDevice("evil.0"));
  Found(*Chosen("", "", true));
  // Newline and ESC come out as the visible texts \n and \x1B, so the whole name stays on one
  // line. Quotes inside the name are left as they are.
  EXPECT_NE(errors.str().find("i2c: i2c-7 \"evil\\ni2c: i2c-9 \"x\": board 5231\\x1B[2J\": left out: "),
            std::string::npos)
      << errors.str();
}

}  // namespace
