// SPDX-License-Identifier: MIT
#include <numeric>

#include "platform/bytes.h"
#include "platform/sim/bench.h"
#include "platform/sim/devices.h"

namespace sim {
namespace {

using Image = std::vector<std::uint8_t>;

constexpr std::uint8_t kErased = 0xFF;

void Put(Image& image, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

// Firmware-like filler: deterministic, not constant, different per seed.
void Fill(Image& image, std::size_t offset, std::size_t length, std::uint8_t seed) {
  for (std::size_t i = 0; i < length; ++i) {
    image[offset + i] = static_cast<std::uint8_t>(seed + i * 37 + (i >> 3));
  }
}

// A channel decoder image with blocks of n1 and n2 words, then erased cells.
Image DspImage(std::uint16_t n1, std::uint16_t n2, std::uint8_t seed) {
  Image image(kDspEepromSize, kErased);
  const std::size_t words1 = n1, words2 = n2;
  const std::size_t b = 2 * words1 + 7;
  Put(image, 0, {0x00, 0x01, 0x00});             // 0..2   leading bytes (unchecked)
  bytes::PutU16be(image.data() + 3, n1);         // 3..4   N1, words in the first block
  Put(image, 5, {0x41, 0x80});                   // 5..6   marker
  Fill(image, 7, 2 * words1, seed);              // 7..    first block
  bytes::PutU16be(image.data() + b, n2);         // B..B+1 N2, words in the second block
  Fill(image, b + 2, 2 * words2, seed + 1);      // B+2..  second block
  Put(image, b + 2 + 2 * words2, {0x5A, 0xA5});  // closing bytes
  return image;
}

// Device 5231: header with signature, IDs and checksum, then a START block.
Image Class1Image() {
  Image image(std::size_t{4} * 1024 * 1024, kErased);
  Put(image, 0, {0x02,                      // 0      unchecked
                 0x4D, 0x4D, 0x48,          // 1..3   signature "MMH"
                 0x01, 0x00, 0x00, 0x00,    // 4..7   header revision
                 0x40, 0x00, 0x00, 0x00,    // 8..11  offset of the START block
                 0x4E, 0x5A,                // 12..13 vendor ID 0x5A4E
                 0x31, 0xD3,                // 14..15 board ID 0xD331
                 0x31, 0x52, 0x2B, 0x1A,    // 16..19 PCI device and vendor
                 0x01, 0x00, 0x00, 0x04,    // 20..23 revision, class code
                 0x00, 0x00, 0x40, 0x00,    // 24..27 image size 4 MiB
                 0x00, 0x00, 0x00, 0x00,    // 28..31 reserved
                 0x00, 0x00, 0x00, 0x00});  // 32..35 reserved
  std::uint32_t checksum = 0;
  for (std::size_t offset = 8; offset <= 32; offset += 4) checksum += bytes::GetU32le(image.data() + offset);
  bytes::PutU32le(image.data() + 36, checksum);                      // 36..39 checksum of words 8..32
  Put(image, 40, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // 40..47 reserved

  constexpr std::size_t p = 64;
  constexpr std::uint16_t n = 32;
  Put(image, p,
      {'S', 'T', 'A', 'R', 'T',  // p..p+4   marker
       0x08, 0x00,               // p+5..p+6 header length 8
       0x00,                     // p+7      flags
       0x01,                     // p+8      block type (unchecked)
       n, 0x00,                  // p+9..p+10 data length
       0x00});                   // p+11     unchecked
  Fill(image, p + 13, n, 0x21);  // p+13..   configuration data
  image[p + 12] = static_cast<std::uint8_t>(
      std::accumulate(image.begin() + p + 13, image.begin() + p + 13 + n, 0u));  // p+12 data sum
  return image;
}

// Device 5208: a boot script of 8-byte entries (kind word, value word).
Image Class0Image() {
  Image image(1024, kErased);
  Put(image, 0, {0x10, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00,    // 0x00 register 0x10: 3
                 0x14, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0x00,    // 0x08 register 0x14: 0x8000
                 0x40, 0x01, 0x01, 0x00, 0x1F, 0x00, 0x00, 0x00,    // 0x10 register 0x140: 0x1F
                 0x00, 0x20, 0x01, 0x00, 0x7C, 0x3E, 0x08, 0x52,    // 0x18 ID entry: vendor 0x3E7C, board 0x5208
                 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // 0x20 end of script
  Fill(image, 0xC0, 64, 0x44);                                      // 0xC0 configuration region
  return image;
}

// Device 4146: the PCI configuration region opens the image.
Image Class2Image() {
  Image image(1024, kErased);
  Put(image, 0,
      {0x19, 0x7A,                // 0..1   vendor ID 0x7A19
       0x46, 0x41,                // 2..3   board ID 0x4146
       0x00, 0x04,                // 4..5   class code
       0x01, 0x00,                // 6..7   revision
       0x00, 0x00, 0x00, 0x00,    // 8..11  reserved
       0x0B, 0x00, 0x00, 0x00});  // 12..15 interrupt pin, latency
  Fill(image, 16, 112, 0x66);     // 16..127 board settings
  return image;
}

std::array<DeviceInfoEntry, 10> InfoEntries(std::uint32_t deviceId) {
  std::array<DeviceInfoEntry, 10> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* e = entries[i].bytes;
    bytes::PutU32le(e, static_cast<std::uint32_t>(i));                    // 0..3   entry number
    bytes::PutU32le(e + 4, deviceId);                                     // 4..7   device
    bytes::PutU32le(e + 8, 0x00010000u + static_cast<std::uint32_t>(i));  // 8..11 driver build
    bytes::PutU32le(e + 12, 0x1000);                                      // 12..15 selector
    bytes::PutU32le(e + 16, 1);                                           // 16..19 bus
  }
  return entries;
}

std::string DevicePath(const char* vendor, const char* device, const char* subsys) {
  return std::string("\\\\?\\pci#ven_") + vendor + "&dev_" + device + "&subsys_" + subsys +
         "&rev_01#4&2c3e6a1&0&00e0#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
}

BoardConfig DefaultBoard(const char* name, const std::string& path, Image image, std::uint8_t seed) {
  BoardConfig config;
  config.friendlyName = name;
  config.devicePath = path;
  config.boardEeprom = std::move(image);
  config.dspEeprom = DspImage(16, 256, seed);
  config.chdecGpio = {0xC5, 0x08, 0x12, 0x34, 0x56, 0x01};  // 0x3C..0x41 as after reset
  config.hasFirmware = false;
  return config;
}

}  // namespace

std::vector<BoardConfig> Bench::DefaultBoards() {
  std::vector<BoardConfig> boards;
  boards.push_back(DefaultBoard("Dravin Capture 5231", DevicePath("1a2b", "5231", "d3315a4e"), Class1Image(), 0x31));
  boards.back().hasFirmware = true;
  boards.back().firmwareVersion = 0x00050002;  // 2.5
  boards.back().infoEntries = InfoEntries(0x5231);
  boards.push_back(DefaultBoard("Dravin Capture 5208", DevicePath("1a2b", "5208", "52083e7c"), Class0Image(), 0x08));
  boards.back().infoEntries = InfoEntries(0x5208);
  boards.push_back(DefaultBoard("Corvel Capture 4146", DevicePath("1c3d", "4146", "41467a19"), Class2Image(), 0x46));
  boards.back().infoEntries = InfoEntries(0x4146);
  return boards;
}

}  // namespace sim
