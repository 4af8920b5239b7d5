// SPDX-License-Identifier: MIT
#include "driver/devicepath.h"

#include "driver/textconv.h"

namespace {

// Cuts a device path into the texts a device record keeps, and derives the chip class and the
// addressing width from the device ID. ApplyDevicePath must run first, because IsWideAddressing
// reads the strDeviceId it stores. Positions are signed, so that -1 can stand for "not found".
constexpr int kWideAddressingDeviceId = 5231;

// Position of `what` at or after `from`, or -1.
long long Find(const std::string& text, const std::string& what, long long from = 0) {
  // `from` must not be negative, since the cast would turn it into a huge position.
  const std::size_t at = text.find(what, static_cast<std::size_t>(from));
  return at == std::string::npos ? -1 : static_cast<long long>(at);
}

long long FindLast(const std::string& text, char what) {
  const std::size_t at = text.rfind(what);
  return at == std::string::npos ? -1 : static_cast<long long>(at);
}

}  // namespace

std::string Substring(const std::string& text, long long start, long long count) {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  const auto length = static_cast<long long>(text.size());
  if (start >= length) return std::string();
  // Compares with what is left instead of adding start and count, so a huge count can't overflow.
  if (count > length - start) count = length - start;
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

void ApplyDevicePath(const std::string& path, DeviceRecord* record) {
  const auto length = static_cast<long long>(path.size());

  // The last three characters, then the first two of those.
  record->strPathTail = Substring(Substring(path, length - 3, 3), 0, 2);

  // From the second '#' to the last one, both included.
  const long long first = Find(path, "#");
  // A '#' that ends the path has nothing after it to search, so there is no second one.
  const long long second = first + 1 < length ? Find(path, "#", first + 1) : -1;
  const long long last = FindLast(path, '#');
  // In "a#b#c#d" second is 3 and last is 5, so three characters are taken: "#c#".
  record->strInstance = Substring(path, second, last - second + 1);

  // PCI hardware-ID order: subsystem ID first, then its vendor ID.
  const long long subsys = Find(path, "subsys_");
  // The prefix is 7 characters long: "subsys_12345678" gives subsystem ID "1234" here and vendor
  // ID "5678" next.
  record->strSubsysId = Substring(path, subsys + 7, 4);
  record->strSubsysVendorId = Substring(path, subsys + 11, 4);

  const long long dev = Find(path, "dev_");
  record->strDeviceId = Substring(path, dev + 4, 4);
}

int ChipClassFromDeviceId(const std::string& deviceIdText, int currentClass) {
  switch (DecimalTextToInt(deviceIdText)) {
    case 5231:
    case 5227:
      return kChipClassDravin5231;
    case 5208:
    case 5213:
      return kChipClassDravin5208;
    case 4102:
    case 4117:
    case 4125:
    case 4139:
    case 4146:
      return kChipClassCorvel;
    default:
      return currentClass;
  }
}

bool IsWideAddressing(const DeviceRecord* device) {
  return device && DecimalTextToInt(device->strDeviceId) == kWideAddressingDeviceId;
}
