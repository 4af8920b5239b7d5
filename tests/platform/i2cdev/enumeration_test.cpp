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
  const Expected expected[] = {{"4146", "0002", "abcd", "#i2c-2#", 4146},
                               {"5231", "1234", "5168", "#i2c-10#", 5231}};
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
