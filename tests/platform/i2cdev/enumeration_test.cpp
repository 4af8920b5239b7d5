// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/textconv.h"
#include "platform/devenum.h"
#include "platform/i2cdev/runtime.h"
#include "platform/kscontrol.h"
#include "tests/support/fakebus.h"
#include "tests/support/fakesysfs.h"

namespace {

struct Found {
  std::string name;
  std::string path;
};

// The walk the dialog makes over a category: enumerator, monikers, their
// property bags. The result of CreateClassEnumerator goes to *hr.
std::vector<Found> Enumerate(IComRuntime& com, const GUID& category, HRESULT* hr) {
  std::vector<Found> found;
  ComPtr<ICreateDevEnum> devEnum;
  EXPECT_EQ(com.CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()), S_OK);
  if (!devEnum) return found;
  ComPtr<IEnumMoniker> monikers;
  *hr = devEnum->CreateClassEnumerator(category, monikers.Out(), 0);
  if (*hr != S_OK) {
    EXPECT_FALSE(monikers);
    return found;
  }
  monikers->Reset();
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    EXPECT_EQ(moniker->BindToStorage(IID_IPropertyBag, bag.OutVoid()), S_OK);
    std::u16string name, path;
    EXPECT_EQ(bag->Read(u"FriendlyName", &name), S_OK);
    EXPECT_EQ(bag->Read(u"DevicePath", &path), S_OK);
    found.push_back({NarrowText(name), NarrowText(path)});
  }
  return found;
}

// The device-path fields the program reads, by its text rules.
std::string Field(const std::string& path, const std::string& key, std::size_t skip) {
  const std::size_t at = path.find(key);
  return at == std::string::npos ? "" : path.substr(at + key.size() + skip, 4);
}

std::string Instance(const std::string& path) {
  const std::size_t first = path.find('#');
  const std::size_t second = path.find('#', first + 1);
  return path.substr(second, path.rfind('#') - second + 1);
}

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
  const auto corvel = sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"});
  FakeSysfs::Attribute(corvel / "revision", "0x04");
  const auto dravin = sysfs.AddPci("0000:04:00.0", {"0x1797", "0x5231", "0x5168", "0x1234"});
  const auto bridge = sysfs.AddPci("0000:00:1c.0", {"0x8086", "0x1234", "", ""});
  sysfs.AddAdapter(10, "Dravin bus 0", dravin);
  const auto corvelBus = sysfs.AddAdapter(2, "Corvel I2C", corvel);
  sysfs.AddAdapter(0, "SMBus I801 adapter", sysfs.AddPlainDevice("i801_smbus"));
  sysfs.AddAdapter(3, "i2c mux channel", corvelBus);  // a multiplexer below the board's bus
  sysfs.AddAdapter(5, "bridge without subsystem IDs", bridge);
  std::filesystem::create_directories(sysfs.Root() + "/bus/i2c/devices/2-0050");  // a client

  auto com = Runtime();
  ASSERT_EQ(com->CoInitialize(), S_OK);
  HRESULT hr = E_FAIL;
  const auto found = Enumerate(*com, KSCATEGORY_VIDEO, &hr);
  EXPECT_EQ(hr, S_OK);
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
    int number;
  };
  const Expected expected[] = {{"4146", "0002", "abcd", "#i2c-2#", 4146}, {"5231", "1234", "5168", "#i2c-10#", 5231}};
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(found[i].path);
    EXPECT_EQ(Field(found[i].path, "dev_", 0), expected[i].deviceId);
    EXPECT_EQ(Field(found[i].path, "subsys_", 0), expected[i].subsysId);
    EXPECT_EQ(Field(found[i].path, "subsys_", 4), expected[i].subsysVendorId);
    EXPECT_EQ(Instance(found[i].path), expected[i].instance);
    EXPECT_EQ(DecimalTextToInt(Field(found[i].path, "dev_", 0)), expected[i].number);
  }
  EXPECT_EQ(wires->opens, 0) << "enumeration opens no bus";
}

TEST_F(Enumeration, OlderKernelsListAdaptersInTheirClass) {
  sysfs.AddAdapter(1, "Dravin bus", sysfs.AddPci("0000:05:00.0", {"0x1797", "0x5208", "0x0000", "0x0001"}),
                   FakeSysfs::Listing::Class);
  auto com = Runtime();
  HRESULT hr = E_FAIL;
  const auto found = Enumerate(*com, KSCATEGORY_VIDEO, &hr);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Field(found[0].path, "dev_", 0), "5208");
}

TEST_F(Enumeration, NoAdapterOrAnotherCategoryIsEmpty) {
  sysfs.AddAdapter(0, "SMBus I801 adapter", sysfs.AddPlainDevice("i801_smbus"));
  HRESULT hr = E_FAIL;
  auto com = Runtime();
  EXPECT_TRUE(Enumerate(*com, KSCATEGORY_VIDEO, &hr).empty());
  EXPECT_EQ(hr, S_FALSE);

  sysfs.AddAdapter(2, "Corvel I2C", sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"}));
  EXPECT_TRUE(Enumerate(*com, CLSID_DeviceControlCategory, &hr).empty());
  EXPECT_EQ(hr, S_FALSE);

  // The real factory on a machine without sysfs at all.
  i2cdev::I2cDevOptions options;
  options.sysfsRoot = sysfs.Root() + "/absent";
  auto real = i2cdev::CreateI2cDevRuntime(options);
  EXPECT_TRUE(Enumerate(*real, KSCATEGORY_VIDEO, &hr).empty());
  EXPECT_EQ(hr, S_FALSE);
}

TEST_F(Enumeration, ObjectsBehaveAsTheDialogUsesThem) {
  sysfs.AddAdapter(2, "Corvel I2C", sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"}));
  auto com = Runtime();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_TRUE(FAILED(com->CoCreateInstance(KSCATEGORY_VIDEO, IID_ICreateDevEnum, &none)));
  EXPECT_EQ(none, nullptr);

  ComPtr<ICreateDevEnum> devEnum;
  ASSERT_EQ(com->CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, devEnum.OutVoid()), S_OK);
  ComPtr<IEnumMoniker> monikers;
  ASSERT_EQ(devEnum->CreateClassEnumerator(KSCATEGORY_VIDEO, monikers.Out(), 0), S_OK);

  // Asking for more than is left gives what is left and S_FALSE; Reset starts over.
  IMoniker* got[2] = {nullptr, nullptr};
  std::uint32_t fetched = 9;
  EXPECT_EQ(monikers->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  auto moniker = ComPtr<IMoniker>::Attach(got[0]);
  EXPECT_EQ(monikers->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  ASSERT_EQ(monikers->Reset(), S_OK);
  ComPtr<IMoniker> again;
  EXPECT_EQ(monikers->Next(1, again.Out(), nullptr), S_OK);

  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(moniker->BindToStorage(IID_IPropertyBag, bag.OutVoid()), S_OK);
  std::u16string text;
  EXPECT_TRUE(FAILED(bag->Read(u"Description", &text)));

  // Each binding is a filter of its own; both reach the board.
  ComPtr<IBaseFilter> first, second;
  ASSERT_EQ(moniker->BindToObject(IID_IBaseFilter, first.OutVoid()), S_OK);
  ASSERT_EQ(moniker->BindToObject(IID_IBaseFilter, second.OutVoid()), S_OK);
  EXPECT_NE(first.Get(), second.Get());
  ComPtr<IKsControl> control;
  EXPECT_EQ(first->QueryInterface(IID_IKsControl, control.OutVoid()), S_OK);
  EXPECT_TRUE(control);
  ComPtr<IUnknown> info;
  EXPECT_EQ(first->QueryInterface(IID_IDeviceInfoList, info.OutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(info);

  // The last reference of each object frees it.
  EXPECT_EQ(control.Detach()->Release(), 0u);
  EXPECT_EQ(second.Detach()->Release(), 0u);
  EXPECT_EQ(bag.Detach()->Release(), 0u);
}

}  // namespace

namespace {

// Adapters of a machine where boards sit on platform controllers too.
class AdapterChoice : public Enumeration {
 protected:
  AdapterChoice() {
    sysfs.AddAdapter(0, "21a0000.i2c", sysfs.AddPlainDevice("21a0000.i2c"));
    sysfs.AddAdapter(1, "21a4000.i2c", sysfs.AddPlainDevice("21a4000.i2c"));
    sysfs.AddAdapter(2, "Corvel I2C", sysfs.AddPci("0000:03:00.0", {"0x1a2b", "0x4146", "0xabcd", "0x0002"}));
    sysfs.AddAdapter(5, "bit-bang", sysfs.AddPlainDevice("gpio-i2c.0"));
    sysfs.AddAdapter(6, "bit-bang", sysfs.AddPlainDevice("gpio-i2c.1"));
  }
  std::unique_ptr<IComRuntime> Chosen(const std::string& bus, const std::string& board, bool list = false) {
    i2cdev::I2cDevOptions options;
    options.sysfsRoot = sysfs.Root();
    options.errors = &errors;
    options.choice = {bus, board};
    options.listAdapters = list;
    return std::make_unique<i2cdev::I2cDevRuntime>(options, std::make_shared<FakeBusOpener>(wires));
  }
  std::vector<Found> Listed(IComRuntime& com) {
    HRESULT hr = E_FAIL;
    return Enumerate(com, KSCATEGORY_VIDEO, &hr);
  }
};

TEST_F(AdapterChoice, TheNamedAdapterIsTheOneBoardWhateverItsParent) {
  struct Case {
    std::string bus, board;
    std::string name, path;  // of the one device listed; empty: none
    std::string error;       // the line said on the error stream; empty: none
  };
  const std::string video = "#{6994AD05-93EF-11D0-A3CC-00A0C9223196}\\global";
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
    errors.str("");
    const std::vector<Found> found = Listed(*Chosen(c.bus, c.board));
    ASSERT_EQ(found.size(), c.name.empty() ? 0u : 1u);
    if (!found.empty()) {
      EXPECT_EQ(found[0].name, c.name);
      EXPECT_EQ(found[0].path, c.path);
    }
    EXPECT_EQ(errors.str().substr(0, c.error.size()), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(errors.str(), "");
    }
  }
}

TEST_F(AdapterChoice, ListSaysOfEveryAdapterWhyItIsLeftOutOnce) {
  const auto com = Chosen("", "", true);
  Listed(*com);
  Listed(*com);  // the dialog of a second board lists them again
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
  Listed(*Chosen("1", "5231", true));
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
  sysfs.AddAdapter(7, "evil\ni2c: i2c-9 \"x\": board 5231\x1b[2J", sysfs.AddPlainDevice("evil.0"));
  Listed(*Chosen("", "", true));
  EXPECT_NE(errors.str().find("i2c: i2c-7 \"evil\\ni2c: i2c-9 \"x\": board 5231\\x1B[2J\": left out: "),
            std::string::npos)
      << errors.str();
}

}  // namespace
