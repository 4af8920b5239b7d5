// SPDX-License-Identifier: MIT
#include "platform/i2cdev/sysfs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/devenum.h"

namespace i2cdev {
namespace fs = std::filesystem;
namespace {

// An attribute's text without its trailing newline; empty when unreadable.
std::string ReadAttribute(const fs::path& file) {
  // A file that cannot be opened needs no branch of its own: nothing is copied and the text stays
  // empty.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string value = text.str();
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
  return value;
}

// "0x1a2b" with exactly `digits` hexadecimal digits gives "1a2b".
bool HexAttribute(const fs::path& file, std::size_t digits, std::string* out) {
  const std::string value = ReadAttribute(file);
  // The length is compared first, so the empty text of an unreadable attribute fails here and
  // begin() + 2 below stays within the string.
  if (value.size() != digits + 2 || value.compare(0, 2, "0x") != 0) return false;
  if (!std::all_of(value.begin() + 2, value.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  *out = value.substr(2);
  return true;
}

// "i2c-12" gives 12; client entries ("0-0050") and others give false.
bool AdapterNumber(const std::string& entry, int* number) {
  const std::string prefix = "i2c-";
  // At least one and at most six characters may follow the prefix, so std::stoi below cannot
  // overflow: 999999 is the largest result.
  if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 6 ||
      entry.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  const std::string digits = entry.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return false;
  }
  *number = std::stoi(digits);
  return true;
}

// The PCI IDs of `parent` into *adapter; else why there are none.
std::string ReadPciParent(const fs::path& parent, I2cAdapter* adapter) {
  // Filled as a copy and stored only once vendor, device and both subsystem IDs are read, so a
  // refused parent leaves the "0000" defaults rather than half a set.
  I2cAdapter ids = *adapter;
  if (!HexAttribute(parent / "vendor", 4, &ids.strVendor) || !HexAttribute(parent / "device", 4, &ids.strDevice))
    return "its parent is not a PCI device";
  if (!HexAttribute(parent / "subsystem_vendor", 4, &ids.strSubsysVendor) ||
      !HexAttribute(parent / "subsystem_device", 4, &ids.strSubsysDevice)) {
    return "its PCI parent has no subsystem IDs";
  }
  HexAttribute(parent / "revision", 2, &ids.strRevision);  // "00" when absent
  *adapter = ids;
  return "";
}

fs::path AdapterFolder(const fs::path& root) {
  std::error_code error;
  const fs::path bus = root / "bus" / "i2c" / "devices";
  return fs::is_directory(bus, error) ? bus : root / "class" / "i2c-adapter";
}

}  // namespace

std::vector<I2cAdapter> FindAdapters(const std::string& sysfsRoot) {
  std::vector<I2cAdapter> adapters;
  std::error_code error;
  // The error_code overloads do not throw: a missing folder ends the loop before its first pass,
  // and a failed step ends it with the adapters found so far.
  for (fs::directory_iterator it(AdapterFolder(sysfsRoot), error), end; !error && it != end; it.increment(error)) {
    I2cAdapter adapter;
    if (!AdapterNumber(it->path().filename().string(), &adapter.nNumber)) continue;
    // The adapter's "device" link leads to the device that registered it.
    adapter.strNotPci = ReadPciParent(it->path() / "device", &adapter);
    // Read for adapters without PCI IDs too, since they stay in the list with their reason.
    adapter.strName = ReadAttribute(it->path() / "name");
    adapters.push_back(adapter);
  }
  // Directory order is unspecified. Comparing numbers, not names, puts i2c-2 before i2c-10.
  std::sort(adapters.begin(), adapters.end(),
            [](const I2cAdapter& a, const I2cAdapter& b) { return a.nNumber < b.nNumber; });
  return adapters;
}

std::string DevicePath(const I2cAdapter& adapter) {
  // The subsystem device comes before the subsystem vendor: device 0011 and vendor 1a2b give
  // "subsys_00111a2b".
  return "\\\\?\\pci#ven_" + adapter.strVendor + "&dev_" + adapter.strDevice + "&subsys_" + adapter.strSubsysDevice +
         adapter.strSubsysVendor + "&rev_" + adapter.strRevision + "#i2c-" + std::to_string(adapter.nNumber) + "#" +
         KSCATEGORY_VIDEO.ToString() + "\\global";
}

}  // namespace i2cdev
