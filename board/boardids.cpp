#include "board/boardids.h"

#include <array>
#include <cstdio>
#include <string>

#include "board/boardpath.h"
#include "board/bootscript.h"
#include "board/bslimage.h"
#include "board/idtext.h"
#include "board/readeeprom.h"
#include "board/startblockreader.h"
#include "board/writeeeprom.h"
#include "driver/devicerecord.h"
#include "driver/host.h"
#include "driver/registeraccess.h"
#include "platform/bytes.h"
#include "platform/dialog/backend.h"

namespace {

constexpr std::uint32_t kIdReadLength = 256;
constexpr std::uint32_t kCorvelIdLength = 4;
constexpr std::uint32_t kBslHeadLength = 48;
constexpr std::uint32_t kIdBlockLength = 4;

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// "%02X%02X" of the high byte, then the low byte, of the word at `p`.
std::string HexBytes(const std::uint8_t* p) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X", p[1], p[0]);
  return text;
}

struct IdTexts {
  std::string vendor, board;
};

void LocationFailed(IOperationHost& host) {
  host.EnableWriteIds(false);
  host.ShowError("Device ID not found, update Boot Script!");
}

bool ReadDravin5208Ids(IOperationHost& host, IdTexts* texts, bool* located) {
  std::array<std::uint8_t, kIdReadLength> image{};
  host.SetProgressRange(0, kIdReadLength);
  if (!ReadBoardEEPROM(host, image.data(), kIdReadLength, nullptr)) return false;
  const BootScriptIds ids = WalkBootScript(image.data());
  // No ID entry: an offset left from an earlier read must not be written to.
  host.SetIdRecordOffset(ids.found ? ids.idPosition : 0);
  if (ids.found) *texts = {Hex4(ids.vendorId), Hex4(ids.boardId)};
  *located = ids.valid;
  if (!ids.valid) LocationFailed(host);
  return true;
}

bool ReadDravin5231Ids(IOperationHost& host, IdTexts* texts) {
  std::array<std::uint8_t, kIdReadLength> image{};
  host.SetProgressRange(0, kIdReadLength);
  if (!ReadBoardEEPROM(host, image.data(), kIdReadLength, nullptr)) return false;
  if (!HasBslSignature(image.data())) {
    // Whatever an earlier read found, this chip's START block is unknown now.
    host.SetStartOffset(kStartBlockUnknown);
    host.ShowError("Invalid Boot BSL data");
    return false;
  }
  *texts = {HexBytes(&image[kBslVendorIdOffset]), HexBytes(&image[kBslVendorIdOffset + 2])};

  CI2CRegisterAccess access(host, host.CaptureFilter(), 1);
  const StartBlockReader reader(access);
  host.SetStartOffset(reader.Status() == StartBlockReader::kValid
                          ? static_cast<int>(reader.MarkerPosition())
                          : kNoStartBlockOffset);
  return true;
}

bool ReadCorvelIds(IOperationHost& host, IdTexts* texts) {
  std::array<std::uint8_t, kCorvelIdLength> image{};
  host.SetProgressRange(0, kCorvelIdLength);
  if (!ReadBoardEEPROM(host, image.data(), kCorvelIdLength, nullptr)) return false;
  *texts = {HexBytes(&image[0]), HexBytes(&image[2])};
  return true;
}

bool WriteIdBlock(IOperationHost& host, const std::uint8_t* ids, std::uint32_t address) {
  if (WriteBoardEEPROM(host, ids, kIdBlockLength, address)) return true;
  host.ShowError("Could not update device ID!");
  return false;
}

// The IDs at 12..15, then the 48-byte head with its checksum recomputed.
bool WriteDravin5231Ids(IOperationHost& host, const std::uint8_t* ids) {
  if (!WriteBoardEEPROM(host, ids, kIdBlockLength, kBslVendorIdOffset)) {
    host.ShowError("Could not update device ID!");
    return false;
  }
  std::array<std::uint8_t, kBslHeadLength> head{};
  if (!ReadBoardEEPROM(host, head.data(), kBslHeadLength, nullptr)) {
    host.ShowError("Could not read board image!");
    return false;
  }
  StoreBslHeaderChecksum(head.data());
  if (!WriteBoardEEPROM(host, head.data(), kBslHeadLength, 0)) {
    host.ShowError("Could not update device ID!");
    return false;
  }
  host.ShowError("Updated device ID!");
  return true;
}

bool IsKnownChipClass(int chipClass) {
  return chipClass == kChipClassDravin5208 || chipClass == kChipClassDravin5231 ||
         chipClass == kChipClassCorvel;
}

// Where the ID block of the chip class lies; false when no read has found it.
bool IdBlockAddress(IOperationHost& host, int chipClass, std::uint32_t* address) {
  switch (chipClass) {
    case kChipClassDravin5208:
      *address = host.IdRecordOffset();
      return *address != 0;
    case kChipClassDravin5231:
      *address = kBslVendorIdOffset;
      return true;
    default:
      *address = 0;
      return true;
  }
}

}  // namespace

bool ReadBoardIds(IOperationHost& host) {
  IdTexts texts;
  bool located = true;
  switch (host.ChipClass()) {
    case kChipClassDravin5208:
      if (!ReadDravin5208Ids(host, &texts, &located)) return false;
      break;
    case kChipClassDravin5231:
      if (!ReadDravin5231Ids(host, &texts)) return false;
      break;
    case kChipClassCorvel:
      if (!ReadCorvelIds(host, &texts)) return false;
      break;
    default:
      host.ShowError("Unknown device ID!");
      LocationFailed(host);
      located = false;
      break;
  }
  host.SetIdTexts(texts.vendor, texts.board);
  return located;
}

bool WriteBoardIds(IOperationHost& host) {
  std::uint16_t vendorId = 0, boardId = 0;
  const std::string vendorText = host.VendorIdText(), boardText = host.BoardIdText();
  if (!ParseIdText(vendorText, &vendorId)) {
    host.ShowError(InvalidIdMessage("Vendor ID", vendorText));
    return false;
  }
  if (!ParseIdText(boardText, &boardId)) {
    host.ShowError(InvalidIdMessage("Board ID", boardText));
    return false;
  }
  std::array<std::uint8_t, kIdBlockLength> ids{};
  bytes::PutU16le(&ids[0], vendorId);
  bytes::PutU16le(&ids[2], boardId);
  host.SetProgressRange(0, kIdBlockLength);

  const int chipClass = host.ChipClass();
  if (!IsKnownChipClass(chipClass)) {
    host.ShowError("Unknown device ID!");
    return false;
  }
  std::uint32_t address = 0;
  if (!IdBlockAddress(host, chipClass, &address)) {
    host.ShowError("Could not update device ID: no ID entry was found in the Boot Script!");
    return false;
  }
  // A block the write would leave out, whole or in part, is refused.
  if (LeftOutBytes(ChooseBoardPath(host), address, kIdBlockLength) != 0) {
    host.ShowError(
        "The device ID lies in the protected PCI configuration space: check \"Override PCI "
        "config. space\" to update it!");
    return false;
  }
  if (chipClass == kChipClassDravin5231) return WriteDravin5231Ids(host, ids.data());
  return WriteIdBlock(host, ids.data(), address);
}
